#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace orvi {

struct App;

struct SavedTab {
  std::string id;
  std::string title;
  std::string url;
  bool pinned = false;
  bool muted = false;
};

struct Bookmark {
  std::string title;
  std::string url;
};

struct DownloadRecord {
  std::string filename;
  std::string url;
  std::string path;
  std::string status;  // "started", "finished" or "failed"
};

struct DashboardBackground {
  bool enabled = false;
  std::string preset;
  std::string custom_url;
  double blur = 0;
  double opacity = 0;
};

struct CachedSiteSummary {
  std::uint64_t css_count = 0;
  std::uint64_t js_count = 0;
  std::uint64_t asset_count = 0;
  std::uint64_t total_bytes = 0;
};

std::string default_highlight_color();

// The one persisted record of settings, tabs and history, kept whole in
// browser_state.json. Members are in the file's fixed order.
struct BrowserState {
  std::optional<std::string> last_url;
  std::vector<std::string> history;       // newest first, at most 50
  std::vector<Bookmark> bookmarks;        // newest first
  std::vector<DownloadRecord> downloads;  // newest first, at most 30
  std::optional<std::string> user_agent;
  std::vector<SavedTab> saved_tabs;
  std::optional<std::string> active_tab_id;
  bool adblock_enabled = true;
  bool bookmarks_bar_visible = false;
  std::optional<std::string> theme;
  std::optional<DashboardBackground> background;
  std::vector<std::string> cached_css_domains;
  std::map<std::string, CachedSiteSummary> cached_sites;
  // origin -> permission kind -> decision
  std::map<std::string, std::map<std::string, std::string>> site_permissions;
  bool highlight_enabled = true;
  std::string highlight_default_color = orvi::default_highlight_color();
  bool highlight_auto_summarize = false;
};

// The record as JSON, members in their fixed order: compact for replies,
// two-space pretty for the file.
Json to_json(const BrowserState& state);
// The download record, members in their fixed order.
Json to_json(const DownloadRecord& download);
// The background record, members in their fixed order.
Json to_json(const DashboardBackground& background);

// Strict reading of the file's text: one object (after a byte-order mark, if
// any), exact types, no key given twice (but in the maps of cached sites and
// permissions, where the later value wins); a missing member takes its
// default. Any error anywhere answers its reason and no record.
Result<BrowserState> parse_state(std::string_view text);

// The same rules for a value that arrived as a command argument; the error is
// the argument failure's reason.
Result<DashboardBackground> read_background(const Json& value);
Result<std::vector<SavedTab>> read_saved_tabs(const Json& value);

// Reads browser_state.json. Whatever goes wrong gives the default record.
// History entries and a last address that are noise or too long to keep are
// left out, and a saved tab at an address too long to keep reads as a new
// tab; the file keeps them until the next write.
BrowserState load_state(App& app);

// Replaces the whole record, whatever the file held: a change to the stored
// record goes through update_state, or a concurrent writer's change is lost.
// A failure is not reported.
void save_state(App& app, const BrowserState& state);

// One read-change-write of the file that no other writer interleaves with.
// Every writer goes through here; `change` must not touch the network, nor
// call save_state or update_state (the lock is held while it runs).
// A change that leaves the file's text as it was writes nothing. The file
// keeps its permission bits and stays a link where it is one; a file that
// could not be read is kept aside before it is first written over.
// Answers the record as changed.
BrowserState update_state(App& app, const std::function<void(BrowserState&)>& change);

// The same change, seen by every reader at once but written to the file
// later, in order, off the calling thread: for changes made on the main
// thread that must not wait for the disk. A burst of them becomes one write.
// Answers the record as changed.
BrowserState update_state_later(App& app, const std::function<void(BrowserState&)>& change);

// Returns once every change made so far is in the file; before a normal exit.
void finish_state_writes(App& app);

// A browser_state.json that could not be read: where it is, and where a copy
// of what it held is kept beside it, or why none could be kept (the file is
// then left as it is, and no change is written over it).
struct UnreadableStateFile {
  std::filesystem::path file;
  Result<std::filesystem::path> copy;
};

// At start, before anything writes the file: keeps aside a file that cannot
// be read, as the first write over it would. None when the file is missing,
// empty or readable.
std::optional<UnreadableStateFile> set_aside_unreadable_state(App& app);

}  // namespace orvi
