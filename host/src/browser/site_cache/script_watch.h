#pragma once

// Which sites' documents run, from their start, the cached copies of their
// scripts that fail to load, and note how their own scripts load: those of
// the cached sites with cached scripts. The shell is given one site script
// per such site, holding its cached scripts; documents loaded from then on
// get it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace orvi {

struct App;

class CachedSitesWatch {
 public:
  // Main thread, before a tab web view is made. The first call gives the
  // shell the sites at once, so that the first document of the first tab is
  // watched; later calls do nothing.
  void before_first_tab(App& app);
  // A worker thread; blocks on the disk. Gives the shell the sites as the
  // state lists them now, on the main thread before anything this thread
  // posts there later (such as the answer of the command that cached a
  // site). Run after every change of the list.
  void refresh(App& app);
  // Main thread: the site `domain_key` was removed. From the next document
  // on none of its pages is watched or given its scripts, whatever refresh
  // read the list before; then as `refresh`.
  void removed(App& app, const std::string& domain_key);

 private:
  struct Refreshes {
    std::atomic<std::uint64_t> counted{0};
    std::uint64_t told = 0;                       // the refresh whose list the shell has; main thread only
    std::vector<shell::SiteScript> site_scripts;  // what the shell has; main thread only
  };
  static void tell(App& app, Refreshes& refreshes, std::vector<shell::SiteScript> site_scripts);
  static void refresh_from(App& app, const std::shared_ptr<Refreshes>& refreshes);

  // Shared with the refreshes under way, which may outlive this object.
  std::shared_ptr<Refreshes> refreshes_ = std::make_shared<Refreshes>();
  bool started_ = false;  // main thread only
};

}  // namespace orvi
