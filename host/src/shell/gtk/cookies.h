#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <string_view>
#include <vector>

#include "shell/shell.h"

namespace orvi::shell::gtk {

// Adds a session cookie to the data store of `view`. Returns at once; the
// store's answer is not awaited.
void add_cookie(WebKitWebView* view, const Cookie& cookie);

// The cookies of the data store of `view` that go with requests to `url`.
// `done` runs on the main thread, unless `cancellable` is cancelled first.
void get_cookies(WebKitWebView* view, std::string_view url, GCancellable* cancellable,
                 std::function<void(Result<std::vector<Cookie>>)> done);

// Deletes a cookie as get_cookies gave it. Returns at once.
void delete_cookie(WebKitWebView* view, const Cookie& cookie);

}  // namespace orvi::shell::gtk
