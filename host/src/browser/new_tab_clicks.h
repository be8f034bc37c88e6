#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace orvi {

// The clicks that the user's own presses in tab web views started: each may
// open one link in a new tab, and nothing else can. A press that brought no
// link is forgotten once the newest KEPT presses of its view have come after
// it.
class NewTabClicks {
 public:
  static constexpr std::size_t KEPT = 8;

  // The user pressed in the page of `label`: the number of the click that
  // follows.
  std::uint64_t expect(std::string_view label);
  // Whether `click` is a click of `label` that has opened no link yet; it
  // opens none after this.
  bool take(std::string_view label, std::uint64_t click);
  // The tab web view `label` is gone.
  void forget(std::string_view label);

 private:
  std::mutex mutex_;
  std::uint64_t last_ = 0;
  std::map<std::string, std::deque<std::uint64_t>, std::less<>> expected_;
};

}  // namespace orvi
