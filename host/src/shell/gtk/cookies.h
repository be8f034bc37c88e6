#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace orvi::shell::gtk {

// Adds a session cookie to the data store of `view`. Returns at once; the
// store's answer is not awaited.
void add_cookie(WebKitWebView* view, const Cookie& cookie);

// The cookies the data store of `view` would send to `url`, handed to `done`
// on the main thread once the store answers.
void read_cookies(WebKitWebView* view, const std::string& url, std::function<void(Result<std::vector<Cookie>>)> done);

// Deletes every cookie of the data store of `view` with the name, domain and
// path of `cookie` (the store matches on the value too, so each is looked up
// first), and tells `done` on the main thread.
void delete_cookies(WebKitWebView* view, const Cookie& cookie, std::function<void(Status)> done);

}  // namespace orvi::shell::gtk
