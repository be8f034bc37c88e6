#include "shell/gtk/tab_sessions.h"

#include <system_error>

namespace orvi::shell::gtk {

Result<GRef<WebKitNetworkSession>> TabSessions::for_tab(bool is_private,
                                                        const std::optional<std::filesystem::path>& data_dir,
                                                        WebKitNetworkSession* opener_store) {
  if (is_private) {
    // Only a store that keeps nothing on disk is ever shared with a private tab.
    if (opener_store != nullptr && webkit_network_session_is_ephemeral(opener_store)) {
      return GRef<WebKitNetworkSession>::retain(opener_store);
    }
    return GRef<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
  }
  if (persistent_) return persistent_;
  // Never WebKit's default store: it writes below the user's own data folder.
  if (!data_dir) return error("a non-private tab needs a data folder");

  const std::filesystem::path cache_dir = *data_dir / "cache";
  std::error_code ignored;
  std::filesystem::create_directories(*data_dir, ignored);
  persistent_ = GRef<WebKitNetworkSession>::adopt(webkit_network_session_new(data_dir->c_str(), cache_dir.c_str()));
  persistent_dir_ = *data_dir;
  // Without a persistent cookie store the session keeps cookies in memory only.
  const std::filesystem::path cookies = *data_dir / "cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(persistent_.get()),
                                               cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return persistent_;
}

}  // namespace orvi::shell::gtk
