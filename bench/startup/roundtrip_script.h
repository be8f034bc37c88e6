#pragma once

#include <cstdio>
#include <string>

#include "bench/startup/roundtrip_js.h"
#include "common/json.h"

namespace orvi::bench {

// The page-side loop of the round-trip figure, for `calls` calls.
inline std::string roundtrip_script(int calls) {
  std::string script = ROUNDTRIP_JS;
  script.replace(script.find("__CALLS__"), 9, std::to_string(calls));
  return script;
}

// Prints p50 and p99 of sorted times in milliseconds.
inline void print_percentiles(const char* who, const Json& sorted) {
  const auto at = [&](double q) {
    return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))].get<double>();
  };
  std::printf("  %-8s p50 %.3f ms  p99 %.3f ms  (%zu batches of 10 calls)\n", who, at(0.50), at(0.99), sorted.size());
  std::fflush(stdout);
}

}  // namespace orvi::bench
