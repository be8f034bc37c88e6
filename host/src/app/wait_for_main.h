#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "common/result.h"
#include "shell/shell.h"

namespace orvi {

// For worker threads only, never the main thread (it would wait for itself):
// runs `start` on the main thread, which hands its answer to the callback it
// is given, then or later; waits for that answer at most `timeout`. An answer
// that comes after the time-out is dropped.
template <class T>
Result<T> wait_for_main(shell::Shell& shell, std::function<void(std::function<void(Result<T>)>)> start,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  struct Waiting {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<Result<T>> answer;
  };
  auto waiting = std::make_shared<Waiting>();
  shell.post_to_main([waiting, start = std::move(start)] {
    start([waiting](Result<T> answer) {
      const std::lock_guard lock(waiting->mutex);
      if (!waiting->answer) waiting->answer.emplace(std::move(answer));
      waiting->answered.notify_all();
    });
  });
  std::unique_lock lock(waiting->mutex);
  if (!waiting->answered.wait_for(lock, timeout, [&] { return waiting->answer.has_value(); })) {
    return error("the main thread did not answer in time");
  }
  return std::move(*waiting->answer);
}

}  // namespace orvi
