#pragma once

#include <string>

namespace orvi {

struct App;

// Hands a chosen menu item on to the chrome, which decides what it does:
// most as the key press of the item's own accelerator ("browser-shortcut"),
// the others as a named action ("browser-menu-action"). An id the menu does
// not have sends nothing.
void handle_menu_event(App& app, const std::string& id);

}  // namespace orvi
