/*
 * Empties whole WebKit data stores, or removes one site's record from a store, through
 * asynchronous calls on the store's website-data manager. Clearing starts on all the stores at
 * once and counts their answers in shared state. Removing a site is a chain, fetch then remove, in
 * which one heap-allocated state passes from callback to callback. Cancelling either ends it
 * without running `done`.
 */
#include "shell/gtk/website_data.h"

#include <memory>
#include <string>

#include "common/text.h"

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {
namespace {

// Shared by the callbacks of one call: `left` counts the stores still to answer, and a single
// cancelled answer silences `done` for them all.
struct Clearing {
  std::size_t left;
  bool cancelled = false;
  std::function<void()> done;
};

}  // namespace

void clear_website_data(const std::vector<WebKitNetworkSession*>& sessions, GCancellable* cancellable,
                        std::function<void()> done) {
  auto clearing = std::make_shared<Clearing>(Clearing{sessions.size(), false, std::move(done)});
  for (WebKitNetworkSession* session : sessions) {
    webkit_website_data_manager_clear(
        webkit_network_session_get_website_data_manager(session), WEBKIT_WEBSITE_DATA_ALL, 0, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          // Each callback owns a shared_ptr of its own on the heap, freed here on return; the last
          // one to go frees the state.
          std::unique_ptr<std::shared_ptr<Clearing>> owned(static_cast<std::shared_ptr<Clearing>*>(data));
          Clearing& state = **owned;
          GError* raw_error = nullptr;
          webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &raw_error);
          GErrorPtr failure(raw_error);
          if (failure && g_error_matches(failure.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) state.cancelled = true;
          // A store that failed to clear is not retried: the others are done.
          if (--state.left == 0 && !state.cancelled) state.done();
        },
        std::make_unique<std::shared_ptr<Clearing>>(clearing).release());
  }
}

bool site_record_holds(std::string_view record, std::string_view host) {
  // The engine names an IPv6 site without its brackets.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const std::string name = ascii_lowercase(record);
  const std::string own = ascii_lowercase(host);
  return !name.empty() && (own == name || own.ends_with("." + name));
}

namespace {

struct SiteRemoval {
  std::string host;
  GRef<GCancellable> cancellable;
  std::function<void(Status)> done;
};

using SiteRemovalPtr = std::unique_ptr<SiteRemoval>;

// Cancellation is the one outcome that is not reported.
void answer_unless_cancelled(SiteRemoval& removal, GError* failure) {
  if (failure == nullptr) {
    removal.done({});
  } else if (!g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    removal.done(error(failure->message));
  }
}

void removed(GObject* source, GAsyncResult* result, gpointer data) {
  const SiteRemovalPtr removal(static_cast<SiteRemoval*>(data));
  GError* raw_error = nullptr;
  webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &raw_error);
  const GErrorPtr failure(raw_error);
  answer_unless_cancelled(*removal, failure.get());
}

void fetched(GObject* source, GAsyncResult* result, gpointer data) {
  SiteRemovalPtr removal(static_cast<SiteRemoval*>(data));
  auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(source);
  GError* raw_error = nullptr;
  GList* records = webkit_website_data_manager_fetch_finish(manager, result, &raw_error);
  const GErrorPtr failure(raw_error);
  if (failure) {
    answer_unless_cancelled(*removal, failure.get());
    return;
  }
  // The host's data is in one record, its site's: the most specific name
  // that holds it. A shorter one is another site (a single-label host).
  WebKitWebsiteData* site = nullptr;
  std::size_t site_length = 0;
  for (GList* item = records; item != nullptr; item = item->next) {
    auto* record = static_cast<WebKitWebsiteData*>(item->data);
    const char* named = webkit_website_data_get_name(record);
    const std::string_view name = named != nullptr ? named : "";
    if (name.size() > site_length && site_record_holds(name, removal->host)) {
      site = record;
      site_length = name.size();
    }
  }
  // Nothing stored for the site counts as success.
  if (site == nullptr) {
    removal->done({});
  } else {
    // A borrowed pointer in a list of one node, so that the other sites' records stay.
    GList only = {site, nullptr, nullptr};
    // Read before the call: arguments are evaluated in no fixed order, and `removal` is null once
    // released.
    GCancellable* cancellable = removal->cancellable.get();
    webkit_website_data_manager_remove(manager, WEBKIT_WEBSITE_DATA_ALL, &only, cancellable, &removed,
                                       removal.release());
  }
  g_list_free_full(records,
                   [](gpointer record) { webkit_website_data_unref(static_cast<WebKitWebsiteData*>(record)); });
}

}  // namespace

// The host is copied and the cancellable retained because both are used after this call returns;
// `fetched` takes ownership of the state.
void remove_site_data(WebKitNetworkSession* session, std::string_view host, GCancellable* cancellable,
                      std::function<void(Status)> done) {
  webkit_website_data_manager_fetch(
      webkit_network_session_get_website_data_manager(session), WEBKIT_WEBSITE_DATA_ALL, cancellable, &fetched,
      std::make_unique<SiteRemoval>(
          SiteRemoval{std::string(host), GRef<GCancellable>::retain(cancellable), std::move(done)})
          .release());
}

}  // namespace orvi::shell::gtk
