/*
 * Starts the browser binary as a child process, polls for its end and stops it on destruction. The
 * wait status is stored once the child has been reaped, and wait(), running() and the destructor
 * all rely on that stored value.
 */
#include "browser_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace orvi::test {

BrowserProcess::BrowserProcess(const std::map<std::string, std::string>& environment,
                               const std::filesystem::path& error_file) {
  // Inherited variables that the caller overrides are left out, so no name appears twice with two
  // values.
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!environment.contains(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  std::vector<char*> env;
  // These pointers reach into the strings of entries, which must not change until the spawn is
  // done.
  for (auto& entry : entries) env.push_back(entry.data());
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char program[] = ORVI_BROWSER_BINARY;
  char* argv[] = {program, nullptr};
  // posix_spawn returns the error number itself and does not report through errno.
  const int failed = posix_spawn(&pid_, program, &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + std::string(program));
}

BrowserProcess::~BrowserProcess() {
  if (!running()) return;
  kill(pid_, SIGTERM);
  if (!wait(std::chrono::seconds(10))) {
    kill(pid_, SIGKILL);
    (void)wait(std::chrono::seconds(10));
  }
}

// A child can be reaped only once, so later calls answer from the stored status. Even a zero limit
// checks once.
std::optional<int> BrowserProcess::wait(std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!status_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

bool BrowserProcess::running() { return !wait(std::chrono::seconds(0)); }

}  // namespace orvi::test
