/*
 * Builds each path from what GLib reports and touches no disk, so a returned folder may not exist
 * yet and the caller must be ready for that.
 */
#include "shell/gtk/gtk_paths.h"

#include <glib.h>

#include "config/app_context.h"

namespace orvi::shell::gtk {

Result<std::filesystem::path> GtkPaths::app_data_dir() const {
  const char* data = g_get_user_data_dir();
  if (data == nullptr || *data == '\0') return error("no user data folder is known");
  return std::filesystem::path(data) / BUNDLE_IDENTIFIER;
}

Result<std::filesystem::path> GtkPaths::download_dir() const {
  // GLib returns null when no download folder is configured, so null here means falling back, not
  // failing.
  if (const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); downloads != nullptr) {
    return std::filesystem::path(downloads);
  }
  const char* home = g_get_home_dir();
  if (home == nullptr || *home == '\0') return error("no home folder is known");
  return std::filesystem::path(home) / "Downloads";
}

}  // namespace orvi::shell::gtk
