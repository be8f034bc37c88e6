#pragma once

#include <cstdint>

namespace orvi::bench {

// The proportional set size, in KiB, of this process and of every process
// descended from it: WebKit's web and network processes and the sandbox
// helpers between them. Shared pages count once, split among their sharers.
std::uint64_t process_tree_pss_kib();

}  // namespace orvi::bench
