#pragma once

// One shared object of a kind for each site while anybody holds it: what
// runs and removals of the same site meet at.

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace orvi {

// The `T` of `site`, made when nobody holds one; any thread. An entry nobody
// holds any longer is dropped by the next lookup.
template <class T>
std::shared_ptr<T> shared_per_site(const std::string& site) {
  static std::mutex registry_mutex;
  static std::map<std::string, std::weak_ptr<T>> registry;
  const std::lock_guard lock(registry_mutex);
  std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
  auto& slot = registry[site];
  auto held = slot.lock();
  if (!held) {
    held = std::make_shared<T>();
    slot = held;
  }
  return held;
}

}  // namespace orvi
