#pragma once

#include "shell/rendering_choice.h"

namespace orvi::shell::gtk {

// Where GTK looks for the renderer to draw windows with.
inline constexpr const char* GTK_RENDERER_VARIABLE = "GSK_RENDERER";

// Chooses how the program draws from the display's GL and, when the choice
// names a renderer for GTK, puts it in the environment, where GTK looks for
// it each time it makes a window. Call before GTK starts, while the process
// has one thread.
RenderingChoice prepare_rendering();

}  // namespace orvi::shell::gtk
