#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace orvi {

// The asynchronous task runtime. A task may block on the network for as long
// as it likes: when no worker is idle a new one is started, so a slow task
// never holds back the next one. Workers that stay idle for a while end.
// No thread exists before the first task.
class TaskRunner {
 public:
  explicit TaskRunner(std::chrono::milliseconds idle_timeout = std::chrono::seconds(20));
  ~TaskRunner();  // waits for the running tasks
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  void spawn(std::function<void()> task);
  // Tasks queued or running. A thread that a task may wait for (the main
  // thread, say) serves it until this is none before the runner goes.
  std::size_t unfinished();

 private:
  void work();

  const std::chrono::milliseconds idle_timeout_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable all_done_;
  std::deque<std::function<void()>> queue_;
  std::size_t workers_ = 0;
  std::size_t idle_ = 0;
  std::size_t running_ = 0;
  bool stopping_ = false;
};

}  // namespace orvi
