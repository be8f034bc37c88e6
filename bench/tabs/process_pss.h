#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvi::bench {

struct Pss {
  std::uint64_t total_kib = 0;
  // The part in anonymous memory. The rest, pages of mapped files, is split
  // among every process on the machine that maps them, so it shrinks when
  // other programs run the same libraries.
  std::uint64_t anon_kib = 0;
};

// One process of the tree, with what it is.
struct ProcessPss {
  long pid = 0;
  std::string name;                 // the kernel's short name: "WebKitWebProces", "bwrap"...
  std::uint64_t started_ticks = 0;  // since boot, in clock ticks
  Pss pss;
};

// The proportional set size of this process and of every process descended
// from it: WebKit's web and network processes and any sandbox helpers
// between them. Shared pages count once, split among their sharers. Throws
// when the figure of a process that still runs cannot be read.
Pss process_tree_pss();

// The same, process by process: this one first, then its descendants in the
// order they started.
std::vector<ProcessPss> process_tree_pss_by_process();

}  // namespace orvi::bench
