#pragma once

#include <string>

#include "common/result.h"

namespace orvi::shell::gtk {

// The GL renderer string of the display GTK is about to open, such as
// "llvmpipe (LLVM 15.0.6, 256 bits)", read from a short-lived EGL context on
// a connection of its own. Needs no GTK; call it before GTK starts.
Result<std::string> read_display_gl_renderer();

}  // namespace orvi::shell::gtk
