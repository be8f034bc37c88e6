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

#include "app/app.h"
#include "browser/browser_state.h"
#include "browser/data_folders.h"
#include "browser/noise_url.h"
#include "browser/runtime.h"
#include "common/c_ptr.h"

namespace orvi {
namespace {

constexpr std::string_view STATE_FILE = "browser_state.json";

BrowserState read_state_file(const std::filesystem::path& file) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) return {};
  const GCharPtr owned(contents);
  auto state = parse_state(std::string_view(contents, length));
  if (!state) return {};
  auto& history = state->history;
  history.erase(
      std::remove_if(history.begin(), history.end(), [](const std::string& url) { return is_noise_url(url); }),
      history.end());
  if (state->last_url && is_noise_url(*state->last_url)) state->last_url.reset();
  return std::move(state).value();
}

void write_state_file(const std::filesystem::path& file, const BrowserState& state) {
  // A file the user made read-only keeps its content, as it would with a
  // write in place; the rename below would replace it regardless.
  if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) return;
  const std::string text = to_json(state).dump(2, ' ', false, Json::error_handler_t::replace);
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
  return read_state_file(*file);
}

void save_state(App& app, const BrowserState& state) {
  const std::lock_guard lock(app.browser.state_mutex);
  if (auto file = state_file(app)) write_state_file(*file, state);
}

BrowserState update_state(App& app, const std::function<void(BrowserState&)>& change) {
  const std::lock_guard lock(app.browser.state_mutex);
  auto file = state_file(app);
  BrowserState state = file ? read_state_file(*file) : BrowserState{};
  change(state);
  if (file) write_state_file(*file, state);
  return state;
}

void update_state_if_changed(App& app, const std::function<bool(BrowserState&)>& change) {
  const std::lock_guard lock(app.browser.state_mutex);
  auto file = state_file(app);
  BrowserState state = file ? read_state_file(*file) : BrowserState{};
  if (change(state) && file) write_state_file(*file, state);
}

}  // namespace orvi
