#pragma once

// Keeps two caching runs of one site from interleaving their reads and writes
// of its folder: the second run is refused at once rather than wait.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace orvi {

// Held for as long as it lives; any thread.
class SiteWriteLock {
 public:
  // None while another holder has the folder.
  static std::optional<SiteWriteLock> try_take(const std::filesystem::path& site_folder);
  ~SiteWriteLock();
  SiteWriteLock(SiteWriteLock&&) = default;
  SiteWriteLock& operator=(SiteWriteLock&&) = delete;

 private:
  SiteWriteLock(std::shared_ptr<std::mutex> mutex, std::unique_lock<std::mutex> lock);

  std::shared_ptr<std::mutex> mutex_;
  std::unique_lock<std::mutex> lock_;
};

}  // namespace orvi
