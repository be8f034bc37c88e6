/*
 * Hands out click numbers from one counter for all views and holds each view's unused ones in a
 * queue of its own, under one mutex; a number is good for one take, and only with the label it was
 * made for.
 */
#include "browser/new_tab_clicks.h"

#include <algorithm>

namespace orvi {

std::uint64_t NewTabClicks::expect(std::string_view label) {
  const std::lock_guard lock(mutex_);
  auto found = expected_.find(label);
  if (found == expected_.end()) found = expected_.emplace(std::string(label), std::deque<std::uint64_t>{}).first;
  auto& clicks = found->second;
  clicks.push_back(++last_);
  // With 1 to 8 waiting, a ninth press drops 1.
  if (clicks.size() > KEPT) clicks.pop_front();
  return last_;
}

bool NewTabClicks::take(std::string_view label, std::uint64_t click) {
  const std::lock_guard lock(mutex_);
  const auto found = expected_.find(label);
  if (found == expected_.end()) return false;
  auto& clicks = found->second;
  const auto at = std::find(clicks.begin(), clicks.end(), click);
  if (at == clicks.end()) return false;
  clicks.erase(at);
  return true;
}

void NewTabClicks::forget(std::string_view label) {
  const std::lock_guard lock(mutex_);
  if (const auto found = expected_.find(label); found != expected_.end()) expected_.erase(found);
}

}  // namespace orvi
