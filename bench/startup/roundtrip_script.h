#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "bench/startup/roundtrip_js.h"
#include "common/json.h"

namespace orvi::bench {

// Calls timed together: the page's clock ticks in whole milliseconds, so a
// batch's mean per call comes in steps of 1/ROUNDTRIP_BATCH ms.
inline constexpr int ROUNDTRIP_BATCH = 100;

// The page-side loop of the round-trip figure, for `calls` calls.
inline std::string roundtrip_script(int calls) {
  std::string script = ROUNDTRIP_JS;
  const auto fill = [&script](std::string_view placeholder, int value) {
    script.replace(script.find(placeholder), placeholder.size(), std::to_string(value));
  };
  fill("__CALLS__", calls);
  fill("__BATCH__", ROUNDTRIP_BATCH);
  return script;
}

// Prints p50 and p99 of sorted per-call times in milliseconds, one a batch.
inline void print_percentiles(const char* who, const Json& sorted) {
  const auto at = [&](double q) {
    return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))].get<double>();
  };
  std::printf("  %-8s p50 %.3f ms  p99 %.3f ms  per call (%zu batches of %d calls, each figure a batch's mean)\n", who,
              at(0.50), at(0.99), sorted.size(), ROUNDTRIP_BATCH);
  std::fflush(stdout);
}

}  // namespace orvi::bench
