#pragma once

// The finished re-application scripts of recently loaded sites, by the
// origin of the page they were built for, kept in memory so that a page load
// of a site whose files have not changed neither reads nor encodes them
// again.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "browser/site_cache/file_stamp.h"
#include "common/url.h"

namespace orvi {

struct App;

// The most bytes of scripts kept for all sites together; the sites used
// least lately go first.
inline constexpr std::size_t REAPPLY_KEPT_BYTES = 16 * 1024 * 1024;

using ReapplyScripts = std::shared_ptr<const std::vector<std::string>>;

class ReapplyPayloads {
 public:
  explicit ReapplyPayloads(std::size_t max_bytes = REAPPLY_KEPT_BYTES) : max_bytes_(max_bytes) {}

  // The scripts that re-apply the cache of the site of `page` to it
  // (cached_site_scripts): the kept ones for its origin while every file they
  // were built from stands as it did, else read and built again, and kept
  // when they fit. Any thread but the main one: it looks at the disk.
  ReapplyScripts scripts_of(App& app, const Url& page);

 private:
  struct Kept {
    std::vector<FileStamp> files;
    ReapplyScripts scripts;
    std::size_t bytes = 0;
    std::uint64_t last_used = 0;
  };

  ReapplyScripts kept_unchanged(const std::string& origin);
  void keep(const std::string& origin, Kept kept);
  void forget(std::map<std::string, Kept, std::less<>>::iterator found);

  const std::size_t max_bytes_;
  std::mutex mutex_;
  std::map<std::string, Kept, std::less<>> kept_;
  std::size_t kept_bytes_ = 0;
  std::uint64_t uses_ = 0;
};

}  // namespace orvi
