#pragma once

#include <functional>
#include <string_view>

namespace orvi {

struct App;

// What a measurement of the real start-up may watch. The program watches
// nothing.
struct StartupObserver {
  // Each time the chrome page has finished loading, on the main thread.
  std::function<void(App&)> chrome_loaded = {};
  // Each command a page invokes, on the main thread, before it is handled.
  std::function<void(App&, std::string_view command)> command_invoked = {};
};

// Assembles the application and hands the main thread to the event loop until
// the application quits. Start-up failures end the process with one line on
// the standard error stream.
[[noreturn]] void run(const StartupObserver& observer = {});

}  // namespace orvi
