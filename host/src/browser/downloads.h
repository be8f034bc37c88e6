#pragma once

// Downloads of tab web views: every one lands in the user's download folder
// under a name that takes no existing file's place, is listed in the state,
// and is reported to the chrome at its start and at its end.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "browser/browser_state.h"

namespace orvi {

struct App;

inline constexpr std::size_t DOWNLOADS_CAP = 30;

// The last component of a proposed destination as UTF-8 text (invalid bytes
// become U+FFFD), or none when it is no plain name (empty, a root, "." or
// "..").
std::optional<std::string> plain_file_name(std::string_view path);

// The destination in `dir` for a file named `name` that no file takes yet:
// the name itself, else "stem (1).ext", "stem (2).ext" and so on.
std::filesystem::path free_download_path(const std::filesystem::path& dir, const std::string& name);

// A tab web view's download began. Answers where it is written (none: the
// engine's own choice, when no download folder is known); records the start
// unless the tab is private.
std::optional<std::filesystem::path> handle_download_started(App& app, bool is_private, const std::string& url,
                                                             const std::string& proposed_name);

// The same download ended; a success is also announced on the desktop.
void handle_download_finished(App& app, bool is_private, const std::string& url,
                              const std::optional<std::filesystem::path>& path, bool succeeded);

// Puts the record at the front of the download list, in place of an entry of
// the same address and path, keeping the newest DOWNLOADS_CAP.
void record_download(App& app, const DownloadRecord& record);

}  // namespace orvi
