/*
 * Runs queued tasks on detached threads, with mutex_ guarding the queue and the counters; the
 * destructor waits until the last worker has left.
 */
#include "app/task_runner.h"

#include <thread>

namespace orvi {

TaskRunner::TaskRunner(std::chrono::milliseconds idle_timeout) : idle_timeout_(idle_timeout) {}

TaskRunner::~TaskRunner() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
  // A worker leaves only when the queue is empty, so tasks still queued are run too.
  all_done_.wait(lock, [this] { return workers_ == 0; });
}

void TaskRunner::spawn(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
  // A notified worker counts as idle until it wakes, so with one idle worker a second quick task
  // gets a new thread.
  if (idle_ >= queue_.size()) {
    wake_.notify_one();
    return;
  }
  ++workers_;
  std::thread([this] { work(); }).detach();
}

std::size_t TaskRunner::unfinished() {
  std::lock_guard lock(mutex_);
  return queue_.size() + running_;
}

void TaskRunner::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_) break;
      ++idle_;
      const bool woken = wake_.wait_for(lock, idle_timeout_, [this] { return !queue_.empty() || stopping_; });
      --idle_;
      if (!woken) break;
      continue;
    }
    auto task = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    task();
    task = nullptr;  // release what the task captured before taking the lock again
    lock.lock();
    --running_;
  }
  --workers_;
  // Notified under the lock, so the destructor can't finish while all_done_ is in use here.
  if (workers_ == 0) all_done_.notify_all();
}

}  // namespace orvi
