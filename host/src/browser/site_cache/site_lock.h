#pragma once

// Keeps two caching runs of one site from interleaving their reads and writes
// of its folder: the second run waits, then finds what the first one stored.

#include <filesystem>
#include <memory>
#include <mutex>

namespace orvi {

// Held for as long as it lives; any thread.
class SiteWriteLock {
 public:
  explicit SiteWriteLock(const std::filesystem::path& site_folder);
  ~SiteWriteLock();
  SiteWriteLock(const SiteWriteLock&) = delete;
  SiteWriteLock& operator=(const SiteWriteLock&) = delete;

 private:
  std::shared_ptr<std::mutex> mutex_;
  std::unique_lock<std::mutex> lock_;
};

}  // namespace orvi
