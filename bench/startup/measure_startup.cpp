// Times process start to the first line "loaded" on a program's standard
// output, over several runs, for the browser and for a floor program, in turns
// (A B A B ...), each run with fresh per-user folders. Prints min, median and max of
// each and the ratio of the medians.
//
//   measure_startup RUNS PROGRAM_A PROGRAM_B

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/run_folders.h"

namespace {

using Clock = std::chrono::steady_clock;

std::optional<double> time_one(const std::string& program) {
  const orvi::bench::RunFolders folders;
  auto env_strings = folders.environment();
  auto env = orvi::bench::environment_block(env_strings);

  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Both programs' warnings would drown the figures.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program_copy = program;
  char* argv[] = {program_copy.data(), nullptr};

  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::optional<double> elapsed;
  if (spawned == 0) {
    std::string seen;
    pollfd fd{out[0], POLLIN, 0};
    while (poll(&fd, 1, 30000) > 0) {
      char buffer[256];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, static_cast<size_t>(n));
      if (seen.find("loaded") != std::string::npos) {
        elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        break;
      }
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  // The folders go only after WebKit's processes, which write into them.
  orvi::bench::wait_for_descendants();
  return elapsed;
}

struct Summary {
  double min, median, max;
};

Summary summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s RUNS PROGRAM FLOOR_PROGRAM\n", argv[0]);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  orvi::bench::adopt_orphans();
  std::vector<double> a, b;
  (void)time_one(argv[2]);  // warm the page cache for both
  (void)time_one(argv[3]);
  for (int i = 0; i < runs; ++i) {
    if (auto t = time_one(argv[2])) a.push_back(*t);
    if (auto t = time_one(argv[3])) b.push_back(*t);
  }
  if (a.empty() || b.empty()) {
    std::fprintf(stderr, "a program never reported \"loaded\"\n");
    return 1;
  }
  const auto sa = summarise(a);
  const auto sb = summarise(b);
  std::printf("start-up to chrome load-finished, %d runs each (ms): min / median / max\n", runs);
  std::printf("  browser      %8.1f %8.1f %8.1f\n", sa.min, sa.median, sa.max);
  std::printf("  floor        %8.1f %8.1f %8.1f\n", sb.min, sb.median, sb.max);
  std::printf("  ratio of medians: %.3f (goal: within 1.15)\n", sa.median / sb.median);
  return 0;
}
