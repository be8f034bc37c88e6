#pragma once

// auth_session.json: the one place of the signed-in session. Every reader
// reads it afresh; every writer replaces it whole, in one step, readable by
// its owner alone from the first byte.

#include <filesystem>
#include <optional>
#include <string>

#include "auth/session.h"
#include "common/result.h"

namespace orvi {

struct App;

// auth_session.json in the application data folder, which is made when
// missing. Fails with the folder's error text.
Result<std::filesystem::path> session_file_path(App& app);

// The stored session; none when there is no file or it cannot be read.
std::optional<StoredAuthSession> load_session(App& app);

// Replaces the file with the session, two-space indented, mode 0600. Fails
// with the path's or the system's error text.
Status save_session(App& app, const StoredAuthSession& session);

// Removes the file at `file` (the session file's path) when there is one.
// Fails with the system's error text.
Status remove_session_file(App& app, const std::filesystem::path& file);

// Stores `theme` as the theme of the session that is stored now, when it is
// still the sign-in `read_at_start` (the same user and credentials): a sign-in
// or sign-out that happened meanwhile is not overwritten. A failed save is not
// reported.
void store_session_theme(App& app, const StoredAuthSession& read_at_start, const std::string& theme);

}  // namespace orvi
