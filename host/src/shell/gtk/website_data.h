#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <vector>

namespace orvi::shell::gtk {

// Empties each data store (at least one) (every kind of website data, of all time) through
// its website-data manager, which keeps the store's files open and consistent.
// `done` runs on the main thread once every store has answered, unless
// `cancellable` is cancelled first.
void clear_website_data(const std::vector<WebKitNetworkSession*>& sessions, GCancellable* cancellable,
                        std::function<void()> done);

}  // namespace orvi::shell::gtk
