#pragma once

// What keeps one run of a benchmark program apart from the user's own files
// and from the next run: per-user folders of its own, removed only once
// every process of the run, WebKit's among them, has exited.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvi::bench {

class RunFolders {
 public:
  // Fresh HOME and XDG data, cache, config and runtime folders under the
  // system's temporary folder. Throws when they cannot be made.
  RunFolders();
  // Removes them: only once wait_for_descendants() has returned.
  ~RunFolders();
  RunFolders(const RunFolders&) = delete;
  RunFolders& operator=(const RunFolders&) = delete;

  // This process's environment with the folders in place of the user's.
  std::vector<std::string> environment() const;

 private:
  std::filesystem::path root_;
};

// Makes this process the parent of every process its children leave behind
// (WebKit's web and network processes outlive the program that started
// them for a moment), so that wait_for_descendants() can wait for them.
void adopt_orphans();
// Waits until every child and every adopted process has exited.
void wait_for_descendants();

// NAME=VALUE strings as a null-terminated array for posix_spawn; it refers to
// `entries`.
std::vector<char*> environment_block(std::vector<std::string>& entries);

// Runs `argv` (a program and its arguments, null-terminated) in folders of its
// own, waits for it and for every process it left behind, then removes the
// folders. Answers its exit status. Throws when it cannot start.
int run_in_fresh_folders(char** argv);

// For a benchmark program that runs WebKit itself: started by hand, it starts
// itself again through run_in_fresh_folders and answers that run's status; in
// that run it answers none and the program goes on. So no WebKit process
// writes to the user's folders, or into folders already removed.
std::optional<int> restart_in_fresh_folders(char** argv);

}  // namespace orvi::bench
