#pragma once

namespace orvi {

// Assembles the application and hands the main thread to the event loop until
// the application quits. Start-up failures end the process with one line on
// the standard error stream.
[[noreturn]] void run();

}  // namespace orvi
