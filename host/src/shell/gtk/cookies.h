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

// Deletes every cookie of the data store `store` with the name, domain and
// path of `cookie`, whatever its value (the store itself matches on the
// value too, so each is looked up first). `done` runs on the main thread,
// unless `cancellable` is cancelled first.
void delete_cookies(WebKitNetworkSession* store, const Cookie& cookie, GCancellable* cancellable,
                    std::function<void(Status)> done);

}  // namespace orvi::shell::gtk
