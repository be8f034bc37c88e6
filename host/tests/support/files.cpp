/*
 * Small file helpers for tests: whole-file reads and writes in binary mode, inode numbers, and a
 * search for kept state copies.
 */
#include "support/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace orvi::test {

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  // An empty or unopened file inserts nothing and only sets the fail bit of `content`, so the
  // answer is still an empty string.
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

std::optional<ino_t> inode_of(const std::filesystem::path& file) {
  struct stat status {};
  // Whatever makes stat fail answers none, not just a missing file.
  if (stat(file.c_str(), &status) != 0) return std::nullopt;
  return status.st_ino;
}

std::vector<std::filesystem::path> unreadable_state_copies(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("browser_state.json.unreadable-")) copies.push_back(entry.path());
  }
  // Their names end in the time they were kept.
  std::sort(copies.begin(), copies.end());
  return copies;
}

}  // namespace orvi::test
