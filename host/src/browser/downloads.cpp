/*
 * Follows a download from start to end: makes its file, then records and announces each stage. The
 * start cuts the proposed name down to a bare file name, creates an empty file under a free name
 * and enters its path in the runtime's set of held files. The finish takes the path out again and,
 * after a failure, removes the file if it is still empty. A private download is kept out of the
 * stored list, but its events are still sent.
 */
#include "browser/downloads.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "app/app.h"
#include "browser/events.h"
#include "browser/runtime.h"
#include "browser/stored_address.h"
#include "common/atomic_file.h"
#include "common/text.h"

namespace orvi {
namespace {

constexpr std::string_view FALLBACK_FILE_NAME = "download";
// Past this many taken names no file is made, and the download is refused.
constexpr int MAX_NUMBERED_NAMES = 10000;

std::string path_text(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

// True when the file was made, false when the name is taken.
Result<bool> create_new_file(const std::filesystem::path& path) {
  // Made here or not at all, also when another download chooses the same name
  // at the same moment; a link in the way counts as taken and is not followed.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) {
    (void)close(fd);
    return true;
  }
  // Copied at once, because building the message below may change errno.
  const int code = errno;
  if (code == EEXIST) return false;
  return error(path_text(path) + ": " + os_error_text(code));
}

// The engine takes a failed download's file away itself once it has begun
// writing to it; a download that fails before then leaves its empty file.
void remove_if_empty(const std::filesystem::path& path) {
  std::error_code failure;
  // symlink_status does not follow a link, so a link found at this path is neither measured nor
  // removed.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, failure))) return;
  const auto size = std::filesystem::file_size(path, failure);
  if (!failure && size == 0) std::filesystem::remove(path, failure);
}

void report(App& app, bool is_private, const DownloadRecord& record) {
  if (!is_private) record_download(app, record);
  emit_browser_event(app, "browser-download", to_json(record));
}

}  // namespace

// Only what follows the last slash counts: "a/../x.pdf" gives "x.pdf", while "a/" and ".." give
// none.
std::optional<std::string> plain_file_name(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return utf8_lossy(name);
}

Result<std::filesystem::path> reserve_download_file(const std::filesystem::path& dir, const std::string& name,
                                                    const std::set<std::filesystem::path>& held) {
  const std::filesystem::path as_path(name);
  const std::string stem = as_path.stem().string();
  const std::string extension = as_path.extension().string();
  // Number 0 is the name itself. After that the number goes before the last extension only:
  // "a.tar.gz" becomes "a.tar (1).gz".
  for (int n = 0; n <= MAX_NUMBERED_NAMES; ++n) {
    std::filesystem::path candidate = n == 0 ? dir / name : dir / (stem + " (" + std::to_string(n) + ")" + extension);
    // A held name is passed over even when its file is gone from disk, since its download has not
    // finished yet.
    if (held.contains(candidate)) continue;
    auto made = create_new_file(candidate);
    if (!made) return Error{made.error()};
    if (*made) return candidate;
  }
  return error("no free name for " + name + " in " + path_text(dir));
}

Result<std::optional<std::filesystem::path>> handle_download_started(App& app, bool is_private, const std::string& url,
                                                                     const std::string& proposed_name) {
  auto dir = app.paths.download_dir();
  if (!dir) return std::optional<std::filesystem::path>();
  std::error_code ignored;
  std::filesystem::create_directories(*dir, ignored);
  const std::string name = plain_file_name(proposed_name).value_or(std::string(FALLBACK_FILE_NAME));
  // The set is read, the file made and its path entered under one lock, so no other start sees the
  // set in between. The lock is released before report, which may write the state file.
  auto destination = [&] {
    std::lock_guard lock(app.browser.download_files_mutex);
    auto made = reserve_download_file(*dir, name, app.browser.download_files);
    if (made) app.browser.download_files.insert(*made);
    return made;
  }();
  if (!destination) return Error{destination.error()};
  report(app, is_private, {path_text(destination->filename()), url, path_text(*destination), "started"});
  return std::optional(std::move(*destination));
}

void handle_download_finished(App& app, bool is_private, const std::string& url,
                              const std::optional<std::filesystem::path>& path, bool succeeded) {
  if (path) {
    bool made_for_it = false;
    {
      std::lock_guard lock(app.browser.download_files_mutex);
      // Nothing is erased for a path no start has entered, or one already finished; such a file is
      // left alone.
      made_for_it = app.browser.download_files.erase(*path) > 0;
    }
    if (made_for_it && !succeeded) remove_if_empty(*path);
  }
  const std::optional<std::string> name = path ? plain_file_name(path->native()) : std::nullopt;
  const DownloadRecord record{name.value_or(url), url, path ? path_text(*path) : std::string(),
                              succeeded ? "finished" : "failed"};
  if (!is_private) record_download(app, record);
  if (succeeded) (void)app.notifier.notify("Download Complete", record.filename);
  emit_browser_event(app, "browser-download", to_json(record));
}

void record_download(App& app, const DownloadRecord& record) {
  update_state(app, [stored = storable_download(record)](BrowserState& state) {
    // Address and path together name a download, so its "finished" record takes the place of
    // "started" and moves to the front. The storable form is compared, as that is what the list
    // holds. With the newest first, the cap cuts off the oldest.
    std::erase_if(state.downloads,
                  [&stored](const DownloadRecord& kept) { return kept.url == stored.url && kept.path == stored.path; });
    state.downloads.insert(state.downloads.begin(), stored);
    if (state.downloads.size() > DOWNLOADS_CAP) state.downloads.resize(DOWNLOADS_CAP);
  });
}

}  // namespace orvi
