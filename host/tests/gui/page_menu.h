#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>
#include <vector>

#include "gui_app.h"
#include "real_input.h"

namespace orvi::test {

// The context menu that the web view `view` shows now, or null.
GtkWidget* shown_page_menu(GtkWidget* view);

// The items of the menu shown by `menu` as a person reads them (no mnemonic
// marks), with "-" between its sections: those at its top, or those of its
// submenu `submenu`.
std::vector<std::string> page_menu_items(GtkWidget* menu, std::string_view submenu = {});

// The item of the menu that reads `text`, as shown; null when there is none.
GtkWidget* page_menu_item(GtkWidget* menu, std::string_view text);

// Right-clicks the point (x, y) of the page of `label` and waits for its
// menu to be on screen, where clicks reach it; null when it does not come.
GtkWidget* open_page_menu_at(GuiApp& gui, RealInput& input, std::string_view label, double x, double y);

// Clicks the item of `menu` that reads `text`, and waits for the menu to go.
// A menu that has just opened may not take the click yet; a person clicks
// again, and so does this, once, saying so.
bool choose_page_menu_item(GuiApp& gui, RealInput& input, GtkWidget* menu, std::string_view text);

}  // namespace orvi::test
