// Runs one benchmark program with per-user folders of its own, waits for it
// and for every process it left behind, then removes the folders. Answers the
// program's exit status.
//
//   fresh_folders PROGRAM [ARGUMENTS...]

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <exception>

#include "bench/run_folders.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  try {
    orvi::bench::adopt_orphans();
    const orvi::bench::RunFolders folders;
    auto entries = folders.environment();
    auto env = orvi::bench::environment_block(entries);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[1], nullptr, nullptr, argv + 1, env.data()) != 0) {
      std::fprintf(stderr, "cannot start %s\n", argv[1]);
      return 1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    orvi::bench::wait_for_descendants();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
}
