#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace orvi::test {

// The browser program itself, started with this process's environment and
// the given variables changed, its standard error stream kept in a file.
// Stopped, if it still runs, when this object goes.
class BrowserProcess {
 public:
  BrowserProcess(const std::map<std::string, std::string>& environment, const std::filesystem::path& error_file);
  ~BrowserProcess();
  BrowserProcess(const BrowserProcess&) = delete;
  BrowserProcess& operator=(const BrowserProcess&) = delete;

  // Waits for the process to end; its wait status, none when it still runs
  // after `limit`.
  std::optional<int> wait(std::chrono::seconds limit);
  bool running();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace orvi::test
