#include "shell/gtk/website_data.h"

#include <memory>

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {
namespace {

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

}  // namespace orvi::shell::gtk
