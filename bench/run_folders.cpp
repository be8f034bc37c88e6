#include "bench/run_folders.h"

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <utility>

extern char** environ;

namespace orvi::bench {
namespace {

constexpr std::pair<const char*, const char*> FOLDERS[] = {{"HOME", "home"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_CACHE_HOME", "cache"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_RUNTIME_DIR", "runtime"}};

}  // namespace

RunFolders::RunFolders() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvi-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  root_ = pattern;
  for (const auto& [variable, folder] : FOLDERS) std::filesystem::create_directories(root_ / folder);
  chmod((root_ / "runtime").c_str(), 0700);
}

RunFolders::~RunFolders() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::vector<std::string> RunFolders::environment() const {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const auto& [variable, folder] : FOLDERS) replaced = replaced || text.starts_with(std::string(variable) + "=");
    if (!replaced) entries.push_back(text);
  }
  for (const auto& [variable, folder] : FOLDERS)
    entries.push_back(std::string(variable) + "=" + (root_ / folder).string());
  return entries;
}

void adopt_orphans() {
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) throw std::runtime_error("cannot adopt orphaned processes");
}

void wait_for_descendants() {
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
}

std::vector<char*> environment_block(std::vector<std::string>& entries) {
  std::vector<char*> block;
  for (auto& entry : entries) block.push_back(entry.data());
  block.push_back(nullptr);
  return block;
}

}  // namespace orvi::bench
