#include "browser/downloads.h"

#include <algorithm>
#include <system_error>

#include "app/app.h"
#include "browser/events.h"
#include "common/text.h"

namespace orvi {
namespace {

constexpr std::string_view FALLBACK_FILE_NAME = "download";
// Past this many taken names the plain name is kept: the engine then fails
// the download rather than write over the file.
constexpr int MAX_NUMBERED_NAMES = 10000;

std::string path_text(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

void report(App& app, bool is_private, const DownloadRecord& record) {
  if (!is_private) record_download(app, record);
  emit_browser_event(app, "browser-download", to_json(record));
}

}  // namespace

std::optional<std::string> plain_file_name(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return utf8_lossy(name);
}

std::filesystem::path free_download_path(const std::filesystem::path& dir, const std::string& name) {
  std::error_code failure;
  const std::filesystem::path plain = dir / name;
  if (!std::filesystem::exists(std::filesystem::symlink_status(plain, failure))) return plain;
  const std::filesystem::path as_path(name);
  const std::string stem = as_path.stem().string();
  const std::string extension = as_path.extension().string();
  for (int n = 1; n <= MAX_NUMBERED_NAMES; ++n) {
    std::filesystem::path numbered = dir / (stem + " (" + std::to_string(n) + ")" + extension);
    if (!std::filesystem::exists(std::filesystem::symlink_status(numbered, failure))) return numbered;
  }
  return plain;
}

std::optional<std::filesystem::path> handle_download_started(App& app, bool is_private, const std::string& url,
                                                             const std::string& proposed_name) {
  auto dir = app.paths.download_dir();
  if (!dir) return std::nullopt;
  std::error_code ignored;
  std::filesystem::create_directories(*dir, ignored);
  const std::string name = plain_file_name(proposed_name).value_or(std::string(FALLBACK_FILE_NAME));
  std::filesystem::path destination = free_download_path(*dir, name);
  report(app, is_private, {path_text(destination.filename()), url, path_text(destination), "started"});
  return destination;
}

void handle_download_finished(App& app, bool is_private, const std::string& url,
                              const std::optional<std::filesystem::path>& path, bool succeeded) {
  const std::optional<std::string> name = path ? plain_file_name(path->native()) : std::nullopt;
  const DownloadRecord record{name.value_or(url), url, path ? path_text(*path) : std::string(),
                              succeeded ? "finished" : "failed"};
  if (!is_private) record_download(app, record);
  if (succeeded) (void)app.notifier.notify("Download Complete", record.filename);
  emit_browser_event(app, "browser-download", to_json(record));
}

void record_download(App& app, const DownloadRecord& record) {
  update_state(app, [&record](BrowserState& state) {
    std::erase_if(state.downloads,
                  [&record](const DownloadRecord& kept) { return kept.url == record.url && kept.path == record.path; });
    state.downloads.insert(state.downloads.begin(), record);
    if (state.downloads.size() > DOWNLOADS_CAP) state.downloads.resize(DOWNLOADS_CAP);
  });
}

}  // namespace orvi
