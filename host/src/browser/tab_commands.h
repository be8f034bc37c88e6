#pragma once

#include "app/command_table.h"

namespace orvi {

// The commands through which the chrome drives the tab web views: history
// steps, reload, stop, zoom, find, print, mute, reader view,
// picture-in-picture, developer tools, the keyboard, showing, switching and
// closing tabs, home, and opening the page in the system browser. A command on the active
// tab does nothing and answers null while that tab has no web view.
void register_tab_view_commands(CommandTable& table);

// Zoom factors the chrome may set; others are brought into this range.
inline constexpr double MIN_ZOOM = 0.5;
inline constexpr double MAX_ZOOM = 2.5;

}  // namespace orvi
