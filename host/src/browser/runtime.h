#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "browser/browser_state.h"
#include "browser/hooks.h"
#include "browser/new_tab_clicks.h"
#include "common/in_order_worker.h"
#include "common/result.h"

namespace orvi {

// The values the browser keeps for the life of the process, each behind its
// own lock, held for one read or one update and never while emitting an event,
// evaluating a script or taking another lock.
struct BrowserRuntime {
  // One read-change-write of browser_state.json at a time.
  std::mutex state_mutex;
  // The unreadable browser_state.json last met (which file it was, and where
  // a copy of it was kept or why none could be), so that it is kept and
  // reported once. Guarded by state_mutex.
  struct UnreadableStateFile {
    std::string identity;
    Result<std::filesystem::path> copy;
  };
  std::optional<UnreadableStateFile> unreadable_state_file;
  // A change that readers already see but that is not in the file yet: the
  // record, its file text, and its place in the order of changes. Guarded by
  // state_mutex, as is the counter of changes.
  struct UnwrittenState {
    BrowserState state;
    std::string text;
    std::uint64_t version = 0;
  };
  std::optional<UnwrittenState> unwritten_state;
  std::uint64_t state_version = 0;
  // One replace of the file at a time, and never by an older change than the
  // last one written.
  std::mutex state_file_mutex;
  std::uint64_t written_state_version = 0;  // guarded by state_file_mutex
  // Whether the user has heard that a change could not be saved; once a run.
  bool told_of_unsaved_change = false;  // guarded by state_file_mutex
  // Writes the changes handed off the main thread, in order.
  InOrderWorker state_writer;

  // ACTIVE_TAB_ID: the tab last made active; none at start.
  std::mutex active_tab_mutex;
  std::optional<std::string> active_tab;

  // What the chrome last reported of its layout, in logical pixels.
  std::atomic<double> toolbar_height{84.0};
  std::atomic<double> side_menu_width{0.0};

  // BLOCKED_COUNTS: navigations the blocker cancelled per tab since its page
  // started loading.
  std::mutex blocked_mutex;
  std::map<std::string, std::uint64_t> blocked_counts;

  // The address the chrome shows for each tab, by tab id, and whether the
  // chrome asked for the tab's last load as a private tab's (see
  // tab_address.h).
  struct TabAddress {
    std::string url;
    bool asked_private = false;
  };
  std::mutex tab_addresses_mutex;
  std::map<std::string, TabAddress> tab_addresses;

  // The tab web views made with a memory-only data store of their own, by
  // label: what a private tab holds never reaches the disk.
  std::mutex private_views_mutex;
  std::set<std::string, std::less<>> private_views;

  // A private tab's answers to its pages' notification questions, by label
  // and origin: they last as long as the tab, and are never stored. Main
  // thread only.
  std::map<std::string, std::map<std::string, bool>, std::less<>> private_notification_answers;

  // The clicks that the user's presses in each tab web view started, each of
  // which may open one link in a new tab.
  NewTabClicks new_tab_clicks;

  // The files made for downloads that have not ended yet: one that fails
  // takes its own file away again, and no other. Each name stays held until
  // its download ends, also once the engine has removed a failed one's file,
  // so that no other download takes it meanwhile.
  std::mutex download_files_mutex;
  std::set<std::filesystem::path> download_files;

  // Set while the application is assembled; read-only afterwards.
  BrowserHooks hooks;
};

}  // namespace orvi
