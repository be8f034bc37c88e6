#include "shell/gtk/main_queue.h"

#include <glib.h>

namespace orvi::shell::gtk {

void MainQueue::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    if (scheduled_) return;
    scheduled_ = true;
  }
  // One idle source drains the whole queue; it keeps the queue alive until it
  // has run.
  auto keeper = std::make_unique<std::shared_ptr<MainQueue>>(shared_from_this());
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        return (*static_cast<std::shared_ptr<MainQueue>*>(data))->drain() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      keeper.release(),
      [](gpointer data) {
        std::unique_ptr<std::shared_ptr<MainQueue>>(static_cast<std::shared_ptr<MainQueue>*>(data));
      });
}

bool MainQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& work : batch) work();
  std::lock_guard lock(mutex_);
  if (!queue_.empty()) return true;
  scheduled_ = false;
  return false;
}

}  // namespace orvi::shell::gtk
