#pragma once

#include <chrono>
#include <functional>

namespace orvi::bench {

// Runs the main loop until `done` holds or `limit` has passed; answers `done`.
bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit);

}  // namespace orvi::bench
