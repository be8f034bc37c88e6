#include "browser/site_cache/site_lock.h"

#include "browser/site_cache/per_site.h"

namespace orvi {

std::optional<SiteWriteLock> SiteWriteLock::try_take(const std::filesystem::path& site_folder) {
  // One mutex per site folder while a run holds or waits for it.
  auto mutex = shared_per_site<std::mutex>(site_folder.lexically_normal().string());
  std::unique_lock lock(*mutex, std::try_to_lock);
  if (!lock.owns_lock()) return std::nullopt;
  return SiteWriteLock(std::move(mutex), std::move(lock));
}

SiteWriteLock::SiteWriteLock(std::shared_ptr<std::mutex> mutex, std::unique_lock<std::mutex> lock)
    : mutex_(std::move(mutex)), lock_(std::move(lock)) {}

SiteWriteLock::~SiteWriteLock() = default;

}  // namespace orvi
