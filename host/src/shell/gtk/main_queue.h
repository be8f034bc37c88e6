#pragma once

#include <glib.h>

#include <deque>
#include <functional>
#include <mutex>

namespace orvi::shell::gtk {

// Work handed to the GTK main loop from any thread, run there in posting order.
// Work still waiting when the queue goes is dropped: nothing posted may run
// against a shell, or an application, that no longer exists.
class MainQueue {
 public:
  MainQueue() = default;
  ~MainQueue();
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  void post(std::function<void()> work);

 private:
  // Runs what was queued when it started; answers whether more is waiting.
  bool drain();

  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  guint source_ = 0;  // the idle source that drains the queue, while one is due
};

}  // namespace orvi::shell::gtk
