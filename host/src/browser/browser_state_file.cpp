// browser_state.json: read whole, written whole.
//
// Writers go through one process-wide lock from read to write, so two
// overlapping changes are both kept. The file is replaced in one step, so a
// reader never meets a half-written file and needs no lock.

#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "browser/browser_state.h"
#include "browser/data_folders.h"
#include "browser/runtime.h"
#include "browser/state_file_notice.h"
#include "browser/stored_address.h"
#include "common/atomic_file.h"
#include "common/own_file_read.h"
#include "common/unreadable_file.h"

namespace orvi {
namespace {

constexpr std::string_view STATE_FILE = "browser_state.json";
// Copies of unreadable files kept beside the file.
constexpr std::size_t UNREADABLE_COPIES_KEPT = 5;

// The record a text holds, cleaned of what no writer stores: noise, and
// addresses too long to keep, which an older file may hold. None when the
// text is refused.
std::optional<BrowserState> state_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto state = parse_state(*text);
  if (!state) return std::nullopt;
  std::erase_if(state->history, [](const std::string& url) { return !is_kept_in_history(url); });
  if (state->last_url && !is_kept_in_history(*state->last_url)) state->last_url.reset();
  state->saved_tabs = storable_tabs(std::move(state->saved_tabs));
  for (auto& record : state->downloads) record = storable_download(std::move(record));
  return std::move(state).value();
}

std::string file_text(const BrowserState& state) {
  return to_json(state).dump(2, ' ', false, Json::error_handler_t::replace);
}

Result<std::filesystem::path> state_file(App& app) {
  auto root = app_data_root(app);
  if (!root) return root;
  return *root / STATE_FILE;
}

// Which file is on disk: a new write or another damage is another file.
std::string identity_of(const std::filesystem::path& file) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) return {};
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" + std::to_string(status.st_size) +
         ":" + std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
}

// Whether what is on disk would be lost to a write: a file that is there and
// not empty, but cannot be read as the record. An empty file holds nothing
// to lose.
bool is_unreadable(const OwnFileRead& stored, const std::optional<BrowserState>& read) {
  return stored.exists && !read && !(stored.text && stored.text->empty());
}

// Before a file that could not be read is written over, what it held is kept
// beside it, once for each such file. Answers where, or why it could not be
// kept or must be left alone: then the file must not be written over.
const Result<std::filesystem::path>& keep_unreadable(BrowserRuntime& runtime, const std::filesystem::path& file,
                                                     const OwnFileRead& found) {
  auto& seen = runtime.unreadable_state_file;
  const std::string identity = identity_of(file);
  if (seen && seen->identity == identity) return seen->copy;
  Result<std::filesystem::path> copy = Error{found.left_alone.value_or("")};
  if (found.left_alone) {
    std::fprintf(
        stderr,
        "%s cannot be read (%s): the browser uses its default settings, leaves it as it is and saves no change\n",
        file.c_str(), found.left_alone->c_str());
  } else if (copy = keep_unreadable_copy(file, UNREADABLE_COPIES_KEPT); copy) {
    std::fprintf(stderr, "%s could not be read: the browser uses its default settings, and the file is kept as %s\n",
                 file.c_str(), copy->c_str());
  } else {
    std::fprintf(stderr, "%s could not be read, nor kept aside (%s): it is left as it is and no change is saved\n",
                 file.c_str(), copy.error().c_str());
  }
  std::fflush(stderr);
  seen.emplace(BrowserRuntime::UnreadableStateFile{identity, std::move(copy)});
  return seen->copy;
}

// Replaces the file with the text of change `version`, unless a later change
// is there already. The first write of a run that fails is told: the change
// shows on screen but is gone at the next start.
void write_version(App& app, const std::filesystem::path& file, const std::string& text, std::uint64_t version) {
  BrowserRuntime& runtime = app.browser;
  const std::lock_guard lock(runtime.state_file_mutex);
  if (version <= runtime.written_state_version) return;
  if (auto replaced = replace_file_contents(file, text); !replaced && !runtime.told_of_unsaved_change) {
    runtime.told_of_unsaved_change = true;
    tell_of_unsaved_change(app, file, replaced.error());
  }
  runtime.written_state_version = version;
}

// Once change `version` is in the file, readers read the file again.
void written(BrowserRuntime& runtime, std::uint64_t version) {
  const std::lock_guard lock(runtime.state_mutex);
  if (runtime.unwritten_state && runtime.unwritten_state->version == version) runtime.unwritten_state.reset();
}

// The change made, and what is left to write to the file; none to write when
// the text is the file's already, or the file could not be read nor kept.
struct Changed {
  BrowserState state;
  std::optional<std::string> text;
  std::uint64_t version = 0;
};

// The read-change part of a write, under the state lock: from the change not
// yet written when there is one, else from the file. A change to write is
// what readers see from then on.
Changed change_state(BrowserRuntime& runtime, const std::filesystem::path& file,
                     const std::function<void(BrowserState&)>& change) {
  const std::lock_guard lock(runtime.state_mutex);
  OwnFileRead before;
  std::optional<BrowserState> read;
  if (runtime.unwritten_state) {
    before.exists = true;
    before.text = runtime.unwritten_state->text;
    read = runtime.unwritten_state->state;
  } else {
    before = read_own_file(file);
    read = state_of(before.text);
  }
  Changed changed{read.value_or(BrowserState{}), std::nullopt, 0};
  change(changed.state);
  // A page load records its address when it is opened, when it starts and
  // when it finishes: a file that already holds the very same text is not
  // replaced and flushed to disk again each time.
  std::string after = file_text(changed.state);
  if (before.text == after) return changed;
  if (is_unreadable(before, read) && !keep_unreadable(runtime, file, before).ok()) return changed;
  changed.version = ++runtime.state_version;
  runtime.unwritten_state = BrowserRuntime::UnwrittenState{changed.state, after, changed.version};
  changed.text = std::move(after);
  return changed;
}

// Without a data folder there is no file to change: the change applies to
// what a reader would see, and goes nowhere.
BrowserState changed_unstored(App& app, const std::string& why, const std::function<void(BrowserState&)>& change) {
  BrowserState state = load_state(app);
  change(state);
  {
    const std::lock_guard lock(app.browser.state_file_mutex);
    if (app.browser.told_of_unsaved_change) return state;
    app.browser.told_of_unsaved_change = true;
  }
  auto folder = app.paths.app_data_dir();
  tell_of_unsaved_change(app, folder ? *folder / STATE_FILE : std::filesystem::path(STATE_FILE), why);
  return state;
}

}  // namespace

BrowserState load_state(App& app) {
  {
    const std::lock_guard lock(app.browser.state_mutex);
    if (app.browser.unwritten_state) return app.browser.unwritten_state->state;
  }
  auto file = state_file(app);
  if (!file) return {};
  return state_of(read_own_file(*file).text).value_or(BrowserState{});
}

void save_state(App& app, const BrowserState& state) {
  (void)update_state(app, [&state](BrowserState& stored) { stored = state; });
}

BrowserState update_state(App& app, const std::function<void(BrowserState&)>& change) {
  auto file = state_file(app);
  if (!file) return changed_unstored(app, file.error(), change);
  Changed changed = change_state(app.browser, *file, change);
  if (changed.text) {
    write_version(app, *file, *changed.text, changed.version);
    written(app.browser, changed.version);
  }
  return std::move(changed.state);
}

BrowserState update_state_later(App& app, const std::function<void(BrowserState&)>& change) {
  auto file = state_file(app);
  if (!file) return changed_unstored(app, file.error(), change);
  Changed changed = change_state(app.browser, *file, change);
  if (!changed.text) return std::move(changed.state);
  // Written from the latest change not yet written when the job runs: a
  // burst of changes becomes one write.
  BrowserRuntime& runtime = app.browser;
  runtime.state_writer.post([&app, &runtime, file = *file] {
    std::string text;
    std::uint64_t version = 0;
    {
      const std::lock_guard lock(runtime.state_mutex);
      if (!runtime.unwritten_state) return;
      text = runtime.unwritten_state->text;
      version = runtime.unwritten_state->version;
    }
    write_version(app, file, text, version);
    written(runtime, version);
  });
  return std::move(changed.state);
}

void finish_state_writes(App& app) { app.browser.state_writer.wait_idle(); }

std::optional<UnreadableStateFile> set_aside_unreadable_state(App& app) {
  // Looked for, not made: a profile without a folder has no file either.
  auto folder = app.paths.app_data_dir();
  if (!folder) return std::nullopt;
  const auto file = *folder / STATE_FILE;
  const std::lock_guard lock(app.browser.state_mutex);
  const OwnFileRead stored = read_own_file(file);
  if (!is_unreadable(stored, state_of(stored.text))) return std::nullopt;
  return UnreadableStateFile{file, keep_unreadable(app.browser, file, stored)};
}

}  // namespace orvi
