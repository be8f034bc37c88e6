/*
 * Runs a program in throwaway per-user folders handed over through its environment, and deletes
 * them once the run is over. A program that calls restart_in_fresh_folders starts its own binary
 * again as a child, and a marker variable in the child's environment ends the recursion there. The
 * order matters: this process becomes the adopter of orphans before it starts the child, and waits
 * for its descendants before the folders' destructor runs.
 */
#include "bench/run_folders.h"

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// Set in the environment a run's folders are given, so a program can tell.
constexpr const char* IN_RUN_FOLDERS = "ORVI_BENCH_IN_RUN_FOLDERS";

}  // namespace

RunFolders::RunFolders() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvi-bench-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable string, and root_ takes
  // the result.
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
    // The equals sign keeps longer names apart: HOME= does not match HOMEPAGE=x.
    for (const auto& [variable, folder] : FOLDERS) replaced = replaced || text.starts_with(std::string(variable) + "=");
    if (!replaced) entries.push_back(text);
  }
  for (const auto& [variable, folder] : FOLDERS)
    entries.push_back(std::string(variable) + "=" + (root_ / folder).string());
  entries.push_back(std::string(IN_RUN_FOLDERS) + "=1");
  return entries;
}

void adopt_orphans() {
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) throw std::runtime_error("cannot adopt orphaned processes");
}

void wait_for_descendants() {
  // With no child left waitpid fails with ECHILD, which ends the loop; an interrupting signal only
  // repeats it.
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
}

std::vector<char*> environment_block(std::vector<std::string>& entries) {
  std::vector<char*> block;
  for (auto& entry : entries) block.push_back(entry.data());
  block.push_back(nullptr);
  return block;
}

int run_in_fresh_folders(char** argv) {
  adopt_orphans();
  const RunFolders folders;
  auto entries = folders.environment();
  auto env = environment_block(entries);
  pid_t pid = 0;
  if (const int failed = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, env.data()); failed != 0) {
    throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " + std::strerror(failed));
  }
  int status = 0;
  // The program is waited for by its own id first, because wait_for_descendants drops the statuses
  // it collects.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  wait_for_descendants();
  // A program ended by a signal has no exit status and counts as 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

std::optional<int> restart_in_fresh_folders(char** argv) {
  if (std::getenv(IN_RUN_FOLDERS) != nullptr) return std::nullopt;
  std::vector<char*> again(argv, argv + 1);
  // The link names the running binary, whatever argv[0] says and wherever PATH leads.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  again[0] = self.data();
  for (char** argument = argv + 1; *argument != nullptr; ++argument) again.push_back(*argument);
  again.push_back(nullptr);
  return run_in_fresh_folders(again.data());
}

}  // namespace orvi::bench
