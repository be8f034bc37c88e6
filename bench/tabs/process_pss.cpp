#include "bench/tabs/process_pss.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace orvi::bench {
namespace {

// The parent named in /proc/PID/stat; the name before it may hold spaces and
// parentheses, so it is read from after the last ")".
std::optional<long> parent_of(const std::filesystem::path& process) {
  std::ifstream stat(process / "stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  const auto end_of_name = line.rfind(')');
  if (end_of_name == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(end_of_name + 1));
  std::string state;
  long parent = 0;
  if (!(rest >> state >> parent)) return std::nullopt;
  return parent;
}

Pss pss_of(long pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  // A heading line, then "Key: value kB" lines.
  rollup.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  Pss pss;
  std::string key;
  std::uint64_t kib = 0;
  while (rollup >> key >> kib) {
    if (key == "Pss:") pss.total_kib = kib;
    if (key == "Pss_Anon:") pss.anon_kib = kib;
    rollup.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return pss;
}

std::multimap<long, long> children_by_parent() {
  std::multimap<long, long> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (auto parent = parent_of(entry.path())) children.emplace(*parent, std::stol(name));
  }
  return children;
}

}  // namespace

Pss process_tree_pss() {
  const auto children = children_by_parent();
  std::vector<long> pending{static_cast<long>(getpid())};
  Pss total;
  while (!pending.empty()) {
    const long pid = pending.back();
    pending.pop_back();
    const Pss pss = pss_of(pid);
    total.total_kib += pss.total_kib;
    total.anon_kib += pss.anon_kib;
    const auto [first, last] = children.equal_range(pid);
    for (auto it = first; it != last; ++it) pending.push_back(it->second);
  }
  return total;
}

}  // namespace orvi::bench
