// browser_state.json: read whole, written whole.
//
// Writers go through one process-wide lock from read to write, so two
// overlapping changes are both kept. The file is replaced in one step (a
// flushed temporary file in the same folder renamed over it), so a reader
// never meets a half-written file and needs no lock.

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string>

#include "app/app.h"
#include "browser/browser_state.h"
#include "browser/data_folders.h"
#include "browser/noise_url.h"
#include "browser/runtime.h"
#include "common/whole_file.h"

namespace orvi {
namespace {

constexpr std::string_view STATE_FILE = "browser_state.json";

BrowserState state_from_text(const std::optional<std::string>& text) {
  if (!text) return {};
  auto state = parse_state(*text);
  if (!state) return {};
  auto& history = state->history;
  history.erase(
      std::remove_if(history.begin(), history.end(), [](const std::string& url) { return is_noise_url(url); }),
      history.end());
  if (state->last_url && is_noise_url(*state->last_url)) state->last_url.reset();
  return std::move(state).value();
}

std::string file_text(const BrowserState& state) {
  return to_json(state).dump(2, ' ', false, Json::error_handler_t::replace);
}

void write_state_file(const std::filesystem::path& file, const std::string& text) {
  // A file the user made read-only keeps its content, as it would with a
  // write in place; the rename below would replace it regardless.
  if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) return;
  const auto flags = static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE);
  // A failed write leaves the previous file in place and is not reported.
  (void)g_file_set_contents_full(file.c_str(), text.data(), static_cast<gssize>(text.size()), flags, 0666, nullptr);
}

std::optional<std::filesystem::path> state_file(App& app) {
  auto root = app_data_root(app);
  if (!root) return std::nullopt;
  return *root / STATE_FILE;
}

}  // namespace

BrowserState load_state(App& app) {
  auto file = state_file(app);
  if (!file) return {};
  return state_from_text(read_whole_file(*file));
}

void save_state(App& app, const BrowserState& state) {
  const std::lock_guard lock(app.browser.state_mutex);
  if (auto file = state_file(app)) write_state_file(*file, file_text(state));
}

BrowserState update_state(App& app, const std::function<void(BrowserState&)>& change) {
  const std::lock_guard lock(app.browser.state_mutex);
  auto file = state_file(app);
  const auto before = file ? read_whole_file(*file) : std::nullopt;
  BrowserState state = state_from_text(before);
  change(state);
  // A page load records its address when it is opened, when it starts and
  // when it finishes: a file that already holds the very same text is not
  // replaced and flushed to disk again, on the main thread, each time.
  if (std::string after = file_text(state); file && after != before) write_state_file(*file, after);
  return state;
}

}  // namespace orvi
