#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "shell/shell.h"

namespace orvi::shell::gtk {

// The key of a key press made with Ctrl or Meta held, named as a page's key
// event names it; none for other presses and for keys that type nothing.
std::optional<CommandKey> command_key_of(GdkEvent* key_press);

}  // namespace orvi::shell::gtk
