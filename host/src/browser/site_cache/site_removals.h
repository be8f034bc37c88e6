#pragma once

// A removal of a site wins over the caching runs of it under way: nothing
// such a run stores after the user removed the site lands, and its requests
// stop, so that a run ending later neither lists the site again nor leaves
// files that later pages of it would be given.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvi {

// What one caching run knows of the removals of its site; any thread.
class SiteRemovalWatch {
 public:
  // Watches the removals of the site `key` from now on.
  static SiteRemovalWatch begin(const std::string& key);

  // Whether the site was removed since the watch began.
  bool removed() const;
  // Runs `store` unless the site was removed since the watch began, and
  // tells whether it ran. A removal waits for a store under way, so that
  // nothing of the run is written after it.
  bool store_unless_removed(const std::function<void()>& store) const;

  struct Site;

 private:
  SiteRemovalWatch(std::shared_ptr<Site> site, std::uint64_t removals);

  std::shared_ptr<Site> site_;
  std::uint64_t removals_at_begin_;
};

// Runs `remove` while no caching run of the site `key` stores anything.
// When it tells that the site was removed, every run of it under way stores
// nothing more; a removal that failed leaves them as they were.
bool remove_site_over_its_runs(const std::string& key, const std::function<bool()>& remove);

}  // namespace orvi
