#include "browser/site_cache/site_lock.h"

#include <map>
#include <string>

namespace orvi {
namespace {

// One mutex per site folder while a run holds or waits for it; an entry no
// run refers to any longer is dropped by the next lookup.
std::shared_ptr<std::mutex> mutex_of(const std::filesystem::path& site_folder) {
  static std::mutex registry_mutex;
  static std::map<std::string, std::weak_ptr<std::mutex>> registry;
  const std::lock_guard lock(registry_mutex);
  std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
  auto& slot = registry[site_folder.lexically_normal().string()];
  auto mutex = slot.lock();
  if (!mutex) {
    mutex = std::make_shared<std::mutex>();
    slot = mutex;
  }
  return mutex;
}

}  // namespace

std::optional<SiteWriteLock> SiteWriteLock::try_take(const std::filesystem::path& site_folder) {
  auto mutex = mutex_of(site_folder);
  std::unique_lock lock(*mutex, std::try_to_lock);
  if (!lock.owns_lock()) return std::nullopt;
  return SiteWriteLock(std::move(mutex), std::move(lock));
}

SiteWriteLock::SiteWriteLock(std::shared_ptr<std::mutex> mutex, std::unique_lock<std::mutex> lock)
    : mutex_(std::move(mutex)), lock_(std::move(lock)) {}

SiteWriteLock::~SiteWriteLock() = default;

}  // namespace orvi
