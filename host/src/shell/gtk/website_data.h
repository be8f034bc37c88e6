#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <string_view>
#include <vector>

#include "shell/shell.h"

namespace orvi::shell::gtk {

// Empties each data store (at least one) (every kind of website data, of all time) through
// its website-data manager, which keeps the store's files open and consistent.
// `done` runs on the main thread once every store has answered, unless
// `cancellable` is cancelled first.
void clear_website_data(const std::vector<WebKitNetworkSession*>& sessions, GCancellable* cancellable,
                        std::function<void()> done);

// Removes every kind of website data that `session` keeps for the site of
// `host`: the engine lists its data by site (the registrable domain, or the
// host itself for an IP address or a single-label name), and the host's
// site is removed whole. `done` runs on the main thread once the store has answered,
// unless `cancellable` is cancelled first.
void remove_site_data(WebKitNetworkSession* session, std::string_view host, GCancellable* cancellable,
                      std::function<void(Status)> done);

// Whether the engine's record of website data named `record` holds the data
// of `host`: the record is the host's own or one of a domain above it.
bool site_record_holds(std::string_view record, std::string_view host);

}  // namespace orvi::shell::gtk
