#pragma once

#include <cstdint>

namespace orvi::bench {

struct Pss {
  std::uint64_t total_kib = 0;
  // The part in anonymous memory. The rest, pages of mapped files, is split
  // among every process on the machine that maps them, so it shrinks when
  // other programs run the same libraries.
  std::uint64_t anon_kib = 0;
};

// The proportional set size of this process and of every process descended
// from it: WebKit's web and network processes and any sandbox helpers
// between them. Shared pages count once, split among their sharers.
Pss process_tree_pss();

}  // namespace orvi::bench
