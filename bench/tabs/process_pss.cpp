/*
 * Measures the memory of this process and its descendants from /proc. One pass over the numeric
 * directories builds a table of processes and a parent-to-children index; a walk from this
 * process's own pid then reads the memory of each process it reaches. The table is taken before
 * any memory is read, so a process may end in between, and such a one is left out. The summed
 * figure is built from the per-process list, so both follow the same rules.
 */
#include "bench/tabs/process_pss.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvi::bench {
namespace {

struct Stat {
  std::string name;
  long parent = 0;
  std::uint64_t started_ticks = 0;
};

// /proc/PID/stat: the name, in parentheses, may hold spaces and parentheses,
// so the fields are read from after the last ")".
std::optional<Stat> stat_of(const std::filesystem::path& process) {
  std::ifstream file(process / "stat");
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  const auto start_of_name = line.find('(');
  // Given "12 (a) b) S 7 ...", the first "(" and the last ")" give the name "a) b", and the rest
  // begins at the state, with 7 as the parent.
  const auto end_of_name = line.rfind(')');
  if (start_of_name == std::string::npos || end_of_name == std::string::npos) return std::nullopt;
  Stat stat;
  stat.name = line.substr(start_of_name + 1, end_of_name - start_of_name - 1);
  std::istringstream rest(line.substr(end_of_name + 1));
  std::string field;
  // Field 3 is the state, 4 the parent, 22 the start time.
  if (!(rest >> field >> stat.parent)) return std::nullopt;
  // Seventeen fields, 5 to 21, are read and dropped, which leaves the stream at field 22.
  for (int i = 5; i < 22; ++i) rest >> field;
  if (!(rest >> stat.started_ticks)) return std::nullopt;
  return stat;
}

// None when the process has gone meanwhile; a figure that cannot be read
// from a process that is still there fails the run rather than count as 0.
std::optional<Pss> pss_of(long pid) {
  const std::filesystem::path process = "/proc/" + std::to_string(pid);
  std::ifstream rollup(process / "smaps_rollup");
  // A heading line, then "Key: value kB" lines.
  rollup.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  // Optional, so that a missing line stays distinct from a real figure of 0.
  std::optional<std::uint64_t> total, anon;
  std::string key;
  std::uint64_t kib = 0;
  while (rollup >> key >> kib) {
    if (key == "Pss:") total = kib;
    if (key == "Pss_Anon:") anon = kib;
    // Drops the "kB" left on the line; otherwise it would be read as the next key and end the
    // loop.
    rollup.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  if (total && anon) return Pss{*total, *anon};
  if (!std::filesystem::exists(process)) return std::nullopt;
  throw std::runtime_error("the memory of process " + std::to_string(pid) + " cannot be read from " +
                           (process / "smaps_rollup").string());
}

}  // namespace

std::vector<ProcessPss> process_tree_pss_by_process() {
  std::map<long, Stat> stats;
  std::multimap<long, long> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (auto stat = stat_of(entry.path())) {
      const long pid = std::stol(name);
      // The parent is read before the entry is moved into the table on the next line.
      children.emplace(stat->parent, pid);
      stats.emplace(pid, std::move(*stat));
    }
  }
  std::vector<ProcessPss> tree;
  std::vector<long> pending{static_cast<long>(getpid())};
  while (!pending.empty()) {
    const long pid = pending.back();
    pending.pop_back();
    const auto found = stats.find(pid);
    if (found == stats.end()) continue;
    const auto pss = pss_of(pid);
    if (!pss) continue;
    tree.push_back({pid, found->second.name, found->second.started_ticks, *pss});
    const auto [first, last] = children.equal_range(pid);
    for (auto it = first; it != last; ++it) pending.push_back(it->second);
  }
  // An empty list has no second element to start the sort from.
  if (tree.size() < 2) return tree;
  // The walk takes the newest pending pid first, so its order is not that of starting. The first
  // element, this process, stays out of the sort; equal ticks fall back to the lower pid.
  std::stable_sort(tree.begin() + 1, tree.end(), [](const ProcessPss& a, const ProcessPss& b) {
    return a.started_ticks != b.started_ticks ? a.started_ticks < b.started_ticks : a.pid < b.pid;
  });
  return tree;
}

Pss process_tree_pss() {
  Pss total;
  for (const auto& process : process_tree_pss_by_process()) {
    total.total_kib += process.pss.total_kib;
    total.anon_kib += process.pss.anon_kib;
  }
  return total;
}

}  // namespace orvi::bench
