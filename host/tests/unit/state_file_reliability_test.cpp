/*
 * Runs the state writer as a separate process, kills it without warning and checks that the state
 * file is still readable and up to date. The writer prints a number after each update that has
 * returned and stores that number as the theme, so its output can be matched against the file. The
 * tests start a Writer, wait for some updates, kill and reap it, and only then compare. A second
 * test checks that two processes cannot share one profile.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "browser/browser_state.h"
#include "config/app_context.h"
#include "support/files.h"
#include "support/temp_dir.h"

extern char** environ;

namespace orvi {
namespace {

using namespace std::chrono_literals;

// The state writer program on the profile below `root`, its standard output
// read as it goes.
class Writer {
 public:
  // Close-on-exec keeps both pipe ends out of the child, except for the copy that adddup2 makes as
  // its standard output. For a normal run the third argument is null and ends the list early.
  explicit Writer(const std::filesystem::path& root, bool start_only = false) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = ORVI_STATE_WRITER;
    std::string folder = root.string();
    std::string start = "--start";
    char* argv[] = {program.data(), folder.data(), start_only ? start.data() : nullptr, nullptr};
    // posix_spawn returns the error number itself, so anything but zero means that no child was
    // started.
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
    if (failed != 0) throw std::runtime_error("cannot start the state writer");
  }
  ~Writer() {
    // An empty status means that the child has not been reaped. After wait() the process id may
    // belong to another process, so it must not be signalled then.
    if (!status_) {
      kill(pid_, SIGKILL);
      (void)wait();
    }
    close(out_);
  }

  // The numbers printed so far: the updates that have returned.
  const std::vector<long>& returned() {
    char buffer[4096];
    pollfd fd{out_, POLLIN, 0};
    while (poll(&fd, 1, 0) > 0) {
      const ssize_t n = read(out_, buffer, sizeof buffer);
      // After the child's death poll keeps reporting the hang-up, so end of file has to leave the
      // loop.
      if (n <= 0) break;
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
    // Only whole lines count: "12\n1" yields 12 and keeps "1" until the rest arrives.
    for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
      returned_.push_back(std::stol(pending_.substr(0, end)));
      pending_.erase(0, end + 1);
    }
    return returned_;
  }

  // Waits until `count` updates have returned; false when they did not in time.
  bool wait_for_updates(std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (returned().size() < count) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  int wait() {
    // A child can be reaped only once, so the status is kept for later calls.
    if (!status_) {
      int status = 0;
      waitpid(pid_, &status, 0);
      status_ = status;
    }
    return *status_;
  }
  // Does not wait for the death; call wait() before looking at the file or the last output.
  void kill_now() { kill(pid_, SIGKILL); }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
  std::vector<long> returned_;
  std::optional<int> status_;
};

std::optional<long> stored_theme(const std::filesystem::path& file) {
  auto state = parse_state(test::read_file(file));
  if (!state || !state->theme) return std::nullopt;
  return std::stol(*state->theme);
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Directory order is unspecified, and the caller compares the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

// An update can reach the file just before the kill, with its number still unprinted. If 41 was
// printed last, the file may hold 41 or 42; 40 would be a lost update. All the runs share one
// profile, so each writer starts from what the killed one left.
TEST(StateFileReliability, AWriterKilledAtAnyMomentLeavesAReadableFileWithEveryUpdateThatReturned) {
  const test::TempDir root;
  const auto profile = root.path() / BUNDLE_IDENTIFIER;
  const auto file = profile / "browser_state.json";
  std::mt19937 random(8);  // the same moments on every run
  std::uniform_int_distribution<int> micros(0, 15000);
  long last_returned = -1;
  constexpr int KILLS = 200;
  for (int i = 0; i < KILLS; ++i) {
    Writer writer(root.path());
    // Killed while it updates, not while it starts.
    ASSERT_TRUE(writer.wait_for_updates(1));
    std::this_thread::sleep_for(std::chrono::microseconds(micros(random)));
    writer.kill_now();
    (void)writer.wait();
    // Read after the reaping, so that everything the writer printed before its death is counted.
    const auto& returned = writer.returned();
    if (!returned.empty()) last_returned = returned.back();
    if (last_returned < 0) continue;
    // The last update that returned, or the one after it that was under way.
    const auto stored = stored_theme(file);
    ASSERT_TRUE(stored.has_value()) << "kill " << i << ": the file cannot be read";
    ASSERT_TRUE(*stored == last_returned || *stored == last_returned + 1)
        << "kill " << i << ": " << *stored << " after " << last_returned << " returned";
  }

  // This run ends by itself, and afterwards no leftovers of interrupted writes may remain beside
  // the file.
  Writer start(root.path(), true);
  EXPECT_EQ(start.wait(), 0);
  EXPECT_EQ(names_in(profile), (std::vector<std::string>{".lock", "browser_state.json"}));
}

TEST(StateFileReliability, ASecondProcessOnTheProfileIsRefusedAndTheFirstLosesNothing) {
  const test::TempDir root;
  Writer first(root.path());
  ASSERT_TRUE(first.wait_for_updates(5));

  Writer second(root.path());
  // Nothing kills the second writer: it has to give up by itself, with exit code 3 and no update
  // made, while the first still runs.
  const int status = second.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
  EXPECT_TRUE(second.returned().empty());

  first.kill_now();
  (void)first.wait();
  const long last = first.returned().back();
  const auto stored = stored_theme(root.path() / BUNDLE_IDENTIFIER / "browser_state.json");
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(*stored == last || *stored == last + 1) << *stored << " after " << last;
}

}  // namespace
}  // namespace orvi
