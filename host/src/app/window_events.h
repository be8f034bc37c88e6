#pragma once

#include <string_view>

#include "shell/shell.h"

namespace orvi {

struct App;

// Every window event of the application, on the main thread: a new size, a
// new scale factor or regained focus lays the window out again.
void handle_window_event(App& app, std::string_view window, shell::WindowEventKind kind);

}  // namespace orvi
