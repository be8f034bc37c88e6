/*
 * Callers queue jobs under mutex_, and one thread takes them from the front. The single condition
 * variable wakes both that thread and wait_idle. The destructor sets stopping_, but run returns
 * only once the queue is empty.
 */
#include "common/in_order_worker.h"

#include <pthread.h>

namespace orvi {

InOrderWorker::~InOrderWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void InOrderWorker::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  changed_.notify_all();
}

void InOrderWorker::wait_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void InOrderWorker::run() {
  pthread_setname_np(pthread_self(), "in-order-writer");
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
    if (jobs_.empty()) return;  // stopping, with nothing left to run
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Unlocked while the job runs, so others can post meanwhile; busy_ keeps wait_idle waiting
    // though the queue may already be empty.
    lock.unlock();
    job();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace orvi
