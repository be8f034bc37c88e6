/*
 * Keeps, for each site key, a mutex and a count of removals that the site's watches and removals
 * share. A run remembers the count at its start and takes any other value as a removal: begun at
 * 2, it stores nothing once the count is 3.
 */
#include "browser/site_cache/site_removals.h"

#include <atomic>
#include <mutex>

#include "browser/site_cache/per_site.h"

namespace orvi {

struct SiteRemovalWatch::Site {
  std::mutex storing;
  std::atomic<std::uint64_t> removals{0};
};

SiteRemovalWatch::SiteRemovalWatch(std::shared_ptr<Site> site, std::uint64_t removals)
    : site_(std::move(site)), removals_at_begin_(removals) {}

SiteRemovalWatch SiteRemovalWatch::begin(const std::string& key) {
  auto site = shared_per_site<Site>(key);
  const std::uint64_t removals = site->removals.load();
  return SiteRemovalWatch(std::move(site), removals);
}

bool SiteRemovalWatch::removed() const { return site_->removals.load() != removals_at_begin_; }

bool SiteRemovalWatch::store_unless_removed(const std::function<void()>& store) const {
  const std::lock_guard lock(site_->storing);
  // Checked under the mutex: otherwise a removal could finish between the check and the store.
  if (removed()) return false;
  store();
  return true;
}

bool remove_site_over_its_runs(const std::string& key, const std::function<bool()>& remove) {
  const auto site = shared_per_site<SiteRemovalWatch::Site>(key);
  const std::lock_guard lock(site->storing);
  if (!remove()) return false;
  // Raised before the mutex is let go, so a store waiting for it sees the new count.
  site->removals.fetch_add(1);
  return true;
}

}  // namespace orvi
