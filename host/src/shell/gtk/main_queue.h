#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace orvi::shell::gtk {

// Work handed to the GTK main loop from any thread, run there in posting order.
class MainQueue : public std::enable_shared_from_this<MainQueue> {
 public:
  // Construct on the main thread: it becomes the thread the work runs on.
  // Always owned by a shared_ptr.
  MainQueue() : main_thread_(std::this_thread::get_id()) {}

  void post(std::function<void()> work);
  bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

 private:
  // Runs what was queued when it started; answers whether more is waiting.
  bool drain();

  const std::thread::id main_thread_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  bool scheduled_ = false;
};

}  // namespace orvi::shell::gtk
