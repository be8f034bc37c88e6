#pragma once

// Which sites' documents note, from their start, how their own scripts load:
// those of the cached sites, whose cache puts back the scripts that failed.
// The shell is told the sites that the state lists as cached; documents
// loaded from then on get the watch.

#include <atomic>
#include <cstdint>
#include <memory>

namespace orvi {

struct App;

class CachedSitesWatch {
 public:
  // Main thread, before a tab web view is made. The first call tells the
  // shell the list at once, so that the first document of the first tab is
  // watched; later calls do nothing.
  void before_first_tab(App& app);
  // Any thread; returns at once. Tells the shell the list as it is now, read
  // on a worker. Run after every change of the list.
  void refresh(App& app);

 private:
  struct Refreshes {
    std::atomic<std::uint64_t> counted{0};
    std::uint64_t told = 0;  // the refresh whose list the shell has; main thread only
  };
  // Shared with the refreshes under way, which may outlive this object.
  std::shared_ptr<Refreshes> refreshes_ = std::make_shared<Refreshes>();
  bool started_ = false;  // main thread only
};

}  // namespace orvi
