#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "app/task_runner.h"

namespace orvi {
namespace {

// Waits, without a fixed sleep, for the runner to count `expected`.
bool counts(TaskRunner& tasks, std::size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (tasks.unfinished() != expected) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Whoever waits for the runner to go (a main loop the tasks need, say) can
// tell when the last task, queued or running, is through.
TEST(TaskRunner, CountsEveryTaskUntilItHasRun) {
  TaskRunner tasks;
  EXPECT_EQ(tasks.unfinished(), 0u);
  std::promise<void> release_first;
  std::promise<void> release_second;
  tasks.spawn([gate = release_first.get_future().share()] { gate.wait(); });
  tasks.spawn([gate = release_second.get_future().share()] { gate.wait(); });
  EXPECT_EQ(tasks.unfinished(), 2u);

  release_first.set_value();
  EXPECT_TRUE(counts(tasks, 1));
  release_second.set_value();
  EXPECT_TRUE(counts(tasks, 0));
  // An idle worker takes the next task: it counts too.
  std::promise<void> release_third;
  tasks.spawn([gate = release_third.get_future().share()] { gate.wait(); });
  EXPECT_EQ(tasks.unfinished(), 1u);
  release_third.set_value();
  EXPECT_TRUE(counts(tasks, 0));
}

}  // namespace
}  // namespace orvi
