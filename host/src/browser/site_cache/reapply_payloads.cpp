/*
 * Keeps finished scripts in memory per page origin, under a byte limit, and hands them out again
 * while the files behind them are unchanged. scripts_of asks kept_unchanged first; a null answer
 * makes it read the payload and pass it to keep. One mutex guards the map, its byte total and the
 * use counter, but is not held during disk access, so two threads may build the same origin at
 * once and the later one replaces the entry.
 */
#include "browser/site_cache/reapply_payloads.h"

#include <algorithm>
#include <utility>

#include "browser/site_cache/reapply_read.h"

namespace orvi {
namespace {

std::size_t bytes_of(const std::vector<std::string>& scripts) {
  std::size_t bytes = 0;
  for (const auto& script : scripts) bytes += script.size();
  return bytes;
}

}  // namespace

ReapplyScripts ReapplyPayloads::scripts_of(App& app, const Url& page) {
  const std::string origin = url_origin(page).value_or(std::string());
  if (auto kept = kept_unchanged(origin)) return kept;
  SitePayload payload = read_site_payload(app, page);
  const std::size_t bytes = bytes_of(payload.scripts);
  Kept kept{.files = std::move(payload.files),
            .scripts = std::make_shared<const std::vector<std::string>>(std::move(payload.scripts)),
            .bytes = bytes};
  // Taken before `kept` is moved away, so the caller gets its scripts even when keep declines to
  // store them.
  ReapplyScripts scripts = kept.scripts;
  keep(origin, std::move(kept));
  return scripts;
}

ReapplyScripts ReapplyPayloads::kept_unchanged(const std::string& origin) {
  std::vector<FileStamp> files;
  {
    const std::lock_guard lock(mutex_);
    auto found = kept_.find(origin);
    if (found == kept_.end()) return nullptr;
    files = found->second.files;
  }
  // Looked at without the lock: other sites' loads need not wait for the disk.
  const bool unchanged = files_unchanged(files);
  const std::lock_guard lock(mutex_);
  auto found = kept_.find(origin);
  // The entry may have been dropped or replaced while the lock was free; the result for the copied
  // stamps says nothing about a newer one.
  if (found == kept_.end() || found->second.files != files) return nullptr;
  if (!unchanged) {
    forget(found);
    return nullptr;
  }
  found->second.last_used = ++uses_;
  return found->second.scripts;
}

void ReapplyPayloads::keep(const std::string& origin, Kept kept) {
  const std::lock_guard lock(mutex_);
  if (auto found = kept_.find(origin); found != kept_.end()) forget(found);
  // Nothing cached is nothing worth keeping; and one site may not take it all.
  if (kept.scripts->empty() || kept.bytes > max_bytes_) return;
  // Ends before the map runs empty: the total would then be 0, and the new entry alone fits.
  while (kept_bytes_ + kept.bytes > max_bytes_) {
    forget(std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
      return a.second.last_used < b.second.last_used;
    }));
  }
  kept.last_used = ++uses_;
  kept_bytes_ += kept.bytes;
  kept_.emplace(origin, std::move(kept));
}

// The caller holds the mutex; `found` must point at an entry.
void ReapplyPayloads::forget(std::map<std::string, Kept, std::less<>>::iterator found) {
  kept_bytes_ -= found->second.bytes;
  kept_.erase(found);
}

}  // namespace orvi
