#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "browser/hooks.h"

namespace orvi {

// The values the browser keeps for the life of the process, each behind its
// own lock, held for one read or one update and never while emitting an event,
// evaluating a script or taking another lock.
struct BrowserRuntime {
  // One read-change-write of browser_state.json at a time.
  std::mutex state_mutex;
  // The unreadable browser_state.json last met by a writer (which file it was,
  // and whether a copy of it was kept), so that it is reported once. Guarded
  // by state_mutex.
  struct UnreadableStateFile {
    std::string identity;
    bool kept = false;
  };
  std::optional<UnreadableStateFile> unreadable_state_file;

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

  // Set while the application is assembled; read-only afterwards.
  BrowserHooks hooks;
};

}  // namespace orvi
