/*
 * Keeps the signed-in session as one JSON file in the application data folder. Saving, removing
 * and changing the theme each hold session_file_mutex, while load_session takes no lock and turns
 * a missing, unreadable or malformed file into no session.
 */
#include "auth/session_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "app/app.h"
#include "auth/auth_state.h"
#include "browser/data_folders.h"
#include "common/atomic_file.h"
#include "common/c_ptr.h"

namespace orvi {
namespace {

constexpr std::string_view SESSION_FILE = "auth_session.json";
constexpr mode_t OWNER_ONLY = 0600;

std::optional<std::string> read_text(const std::filesystem::path& file) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) return std::nullopt;
  // GLib allocates the buffer, so the owner frees it on return, after the copy is made by length.
  const GCharPtr owned(contents);
  return std::string(contents, length);
}

std::string file_text(const StoredAuthSession& session) {
  // The replace handler swaps invalid UTF-8 for a replacement character, where the default handler
  // would throw.
  return to_json(session).dump(2, ' ', false, Json::error_handler_t::replace);
}

// Takes no lock itself: the caller must hold session_file_mutex, which lets store_session_theme
// span its read and its write.
Status write_session(App& app, const StoredAuthSession& session) {
  auto file = session_file_path(app);
  if (!file) return Error{file.error()};
  return replace_file_contents(*file, file_text(session), OWNER_ONLY);
}

// Theme, refresh token and expiry are left out, so a theme changed meanwhile still counts as the
// same sign-in.
bool same_sign_in(const StoredAuthSession& a, const StoredAuthSession& b) {
  return a.server_url == b.server_url && a.user == b.user && a.access_token == b.access_token &&
         a.session_cookie == b.session_cookie;
}

}  // namespace

Result<std::filesystem::path> session_file_path(App& app) {
  auto root = app_data_root(app);
  if (!root) return root;
  return *root / SESSION_FILE;
}

std::optional<StoredAuthSession> load_session(App& app) {
  auto file = session_file_path(app);
  if (!file) return std::nullopt;
  auto text = read_text(*file);
  if (!text) return std::nullopt;
  auto session = parse_session(*text);
  if (!session) return std::nullopt;
  return std::move(session).value();
}

Status save_session(App& app, const StoredAuthSession& session) {
  const std::lock_guard lock(app.auth.session_file_mutex);
  return write_session(app, session);
}

Status remove_session_file(App& app, const std::filesystem::path& file) {
  const std::lock_guard lock(app.auth.session_file_mutex);
  // A file that is already gone counts as removed, so signing out twice succeeds.
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) return error(os_error_text(errno));
  return {};
}

void store_session_theme(App& app, const StoredAuthSession& read_at_start, const std::string& theme) {
  const std::lock_guard lock(app.auth.session_file_mutex);
  // Read again under the lock, because the caller's copy may date from before a slow network
  // request.
  auto current = load_session(app);
  if (!current || !same_sign_in(*current, read_at_start)) return;
  current->theme = theme;
  (void)write_session(app, *current);
}

}  // namespace orvi
