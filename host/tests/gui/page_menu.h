#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvi::test {

// The context menu that the web view `view` shows now, or null.
GtkWidget* shown_page_menu(GtkWidget* view);

// The items of the menu shown by `menu` as a person reads them (no mnemonic
// marks), with "-" between its sections: those at its top, or those of its
// submenu `submenu`.
std::vector<std::string> page_menu_items(GtkWidget* menu, std::string_view submenu = {});

// The item of the menu that reads `text`, as shown; null when there is none.
GtkWidget* page_menu_item(GtkWidget* menu, std::string_view text);

}  // namespace orvi::test
