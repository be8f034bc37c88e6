#include "browser/site_cache/site_removals.h"

#include <atomic>
#include <map>
#include <mutex>

namespace orvi {

struct SiteRemovalWatch::Site {
  std::mutex storing;
  std::atomic<std::uint64_t> removals{0};
};

namespace {

// One entry per site while a run or a removal refers to it: a run that
// begins after the last one ended has nothing to be stopped by.
std::shared_ptr<SiteRemovalWatch::Site> site_of(const std::string& key) {
  static std::mutex registry_mutex;
  static std::map<std::string, std::weak_ptr<SiteRemovalWatch::Site>> registry;
  const std::lock_guard lock(registry_mutex);
  std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
  auto& slot = registry[key];
  auto site = slot.lock();
  if (!site) {
    site = std::make_shared<SiteRemovalWatch::Site>();
    slot = site;
  }
  return site;
}

}  // namespace

SiteRemovalWatch::SiteRemovalWatch(std::shared_ptr<Site> site, std::uint64_t removals)
    : site_(std::move(site)), removals_at_begin_(removals) {}

SiteRemovalWatch SiteRemovalWatch::begin(const std::string& key) {
  auto site = site_of(key);
  const std::uint64_t removals = site->removals.load();
  return SiteRemovalWatch(std::move(site), removals);
}

bool SiteRemovalWatch::removed() const { return site_->removals.load() != removals_at_begin_; }

bool SiteRemovalWatch::store_unless_removed(const std::function<void()>& store) const {
  const std::lock_guard lock(site_->storing);
  if (removed()) return false;
  store();
  return true;
}

bool remove_site_over_its_runs(const std::string& key, const std::function<bool()>& remove) {
  const auto site = site_of(key);
  const std::lock_guard lock(site->storing);
  if (!remove()) return false;
  site->removals.fetch_add(1);
  return true;
}

}  // namespace orvi
