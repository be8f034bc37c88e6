#pragma once

// Downloads of tab web views: every one lands in the user's download folder
// in a file of its own, made for it as it starts, is listed in the state, and
// is reported to the chrome at its start and at its end.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "browser/browser_state.h"
#include "common/result.h"

namespace orvi {

struct App;

inline constexpr std::size_t DOWNLOADS_CAP = 30;

// The last component of a proposed destination as UTF-8 text (invalid bytes
// become U+FFFD), or none when it is no plain name (empty, a root, "." or
// "..").
std::optional<std::string> plain_file_name(std::string_view path);

// Makes an empty file in `dir` for a download named `name`, under the name
// itself, else "stem (1).ext", "stem (2).ext" and so on: the first that no
// file, folder or link takes, nor `held`. Made exclusively, so that downloads
// choosing at the same moment never share a file. An error when none can be
// made.
Result<std::filesystem::path> reserve_download_file(const std::filesystem::path& dir, const std::string& name,
                                                    const std::set<std::filesystem::path>& held = {});

// A tab web view's download began. Answers the file made for it (none: the
// engine's own choice, when no download folder is known; an error when no
// file can be made, and the download is refused); records the start unless
// the tab is private.
Result<std::optional<std::filesystem::path>> handle_download_started(App& app, bool is_private, const std::string& url,
                                                                     const std::string& proposed_name);

// The same download ended; a success is also announced on the desktop. A
// failed download's file goes again while it is still empty.
void handle_download_finished(App& app, bool is_private, const std::string& url,
                              const std::optional<std::filesystem::path>& path, bool succeeded);

// Puts the record at the front of the download list, in place of an entry of
// the same address and path, keeping the newest DOWNLOADS_CAP.
void record_download(App& app, const DownloadRecord& record);

}  // namespace orvi
