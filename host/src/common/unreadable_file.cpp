#include "common/unreadable_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"

namespace orvi {
namespace {

constexpr std::string_view COPY_MARK = ".unreadable-";

// "20260131T235959.123456Z": copies of one file sort by name in the order they
// were made.
std::string utc_stamp(std::chrono::system_clock::time_point when) {
  const auto micros = std::chrono::floor<std::chrono::microseconds>(when).time_since_epoch().count();
  const auto seconds = static_cast<std::time_t>(micros / 1000000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%06lldZ", static_cast<long long>(micros % 1000000));
  return std::string(text, length) + fraction;
}

// The oldest copy stays with the newest: it is the one most likely to hold
// what the user had, and the one the user was first told of, however many
// copies later starts add.
void remove_all_but_first_and_newest(const std::filesystem::path& folder, const std::string& prefix, std::size_t keep) {
  std::vector<std::filesystem::path> copies;
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
    if (entry.path().filename().string().starts_with(prefix)) copies.push_back(entry.path());
  }
  if (copies.size() <= keep) return;
  std::sort(copies.begin(), copies.end());
  for (std::size_t i = 1; i + keep <= copies.size(); ++i) std::filesystem::remove(copies[i], failure);
}

}  // namespace

Result<std::filesystem::path> keep_unreadable_copy(const std::filesystem::path& file, std::size_t keep) {
  auto target = resolve_links(file);
  if (!target) return Error{target.error()};
  const std::string prefix = target->filename().string() + std::string(COPY_MARK);
  auto when = std::chrono::system_clock::now();
  std::filesystem::path copy;
  for (;;) {
    copy = target->parent_path() / (prefix + utc_stamp(when));
    // A second name for the same bytes: nothing is read, and the file stays in
    // place for readers until it is replaced.
    if (link(target->c_str(), copy.c_str()) == 0) break;
    if (errno == EEXIST) {
      when += std::chrono::microseconds(1);
      continue;
    }
    // A file system without such names gets a copy.
    std::error_code failure;
    if (!std::filesystem::copy_file(*target, copy, failure)) return Error{failure.message()};
    break;
  }
  remove_all_but_first_and_newest(target->parent_path(), prefix, keep);
  return copy;
}

}  // namespace orvi
