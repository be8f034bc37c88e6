/*
 * Posts from any thread append under one mutex, and a single idle source, marked by a nonzero
 * source_, runs them in batches.
 */
#include "shell/gtk/main_queue.h"

namespace orvi::shell::gtk {

MainQueue::~MainQueue() {
  std::lock_guard lock(mutex_);
  if (source_ != 0) g_source_remove(source_);
  queue_.clear();
}

void MainQueue::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
  if (source_ != 0) return;
  // One idle source drains the whole queue.
  source_ = g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer queue) -> gboolean {
        return static_cast<MainQueue*>(queue)->drain() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      this, nullptr);
}

bool MainQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    // The lock ends before the batch runs, so work may itself call post; that lands in the next
    // batch.
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& work : batch) work();
  std::lock_guard lock(mutex_);
  if (!queue_.empty()) return true;
  source_ = 0;
  return false;
}

}  // namespace orvi::shell::gtk
