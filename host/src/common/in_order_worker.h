#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orvi {

// Runs jobs one after another, in the order they were posted, on a thread of
// its own that starts with the first job. Jobs posted before it goes have all
// run when it is destroyed.
class InOrderWorker {
 public:
  InOrderWorker() = default;
  ~InOrderWorker();
  InOrderWorker(const InOrderWorker&) = delete;
  InOrderWorker& operator=(const InOrderWorker&) = delete;

  void post(std::function<void()> job);
  // Returns once every job posted before the call has run.
  void wait_idle();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace orvi
