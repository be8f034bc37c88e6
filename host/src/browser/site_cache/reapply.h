#pragma once

// Re-application at page load: a cached site's styles, images and scripts
// put back into each of its pages once it has loaded.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "browser/site_cache/reapply_payloads.h"

namespace orvi {

struct App;

// Which re-application of each web view is the latest: only that one may
// reach its page, so that two loads finishing close together, read in the
// other order, never run the cached scripts twice or the older ones last.
class ReapplyTurns {
 public:
  std::uint64_t next(const std::string& label);
  bool is_latest(const std::string& label, std::uint64_t turn) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::uint64_t, std::less<>> latest_;
};

// Any thread; returns at once. When the host of `url` has a domain key, takes
// the scripts that put that site's cache back from `payloads` on a worker and
// hands them to the web view `label` on the main thread, in REAPPLY_WORLD,
// one per turn of the main loop, for as long as this is the latest
// re-application there and the view shows a page of the same origin. Nothing
// is evaluated for a site without a cache.
void inject_cached_css_if_present(App& app, ReapplyTurns& turns, ReapplyPayloads& payloads, const std::string& label,
                                  const std::string& url);

}  // namespace orvi
