/*
 * Finds, reads and clicks the context menu of a web view. Opening one right-clicks the page and
 * waits for a popover among the view's children. Its items are read from the menu model, while
 * choosing one looks up the visible label and clicks that with real input.
 */
#include "page_menu.h"

#include <chrono>
#include <iostream>

#include "common/c_ptr.h"

namespace orvi::test {
namespace {

// An underscore is dropped and the character after it kept: "_Copy" gives "Copy" and "a__b" gives
// "a_b". One at the very end stays.
std::string without_mnemonics(std::string_view label) {
  std::string text;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '_' && i + 1 < label.size()) ++i;
    text += label[i];
  }
  return text;
}

// Adds the items of `model`, or of its submenu `submenu`, to `items`; true
// once that submenu is found.
bool add_items(GMenuModel* model, std::string_view submenu, std::vector<std::string>& items) {
  for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
    if (GMenuModel* section = g_menu_model_get_item_link(model, i, G_MENU_LINK_SECTION)) {
      // A separator is added only when something precedes it, so the list never opens with one,
      // and none is added while a submenu is being searched for.
      if (submenu.empty() && !items.empty()) items.emplace_back("-");
      const bool found = add_items(section, submenu, items);
      g_object_unref(section);
      if (found) return true;
      continue;
    }
    char* raw_label = nullptr;
    g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_LABEL, "s", &raw_label);
    GCharPtr owned(raw_label);
    const std::string label = without_mnemonics(raw_label != nullptr ? raw_label : "");
    if (submenu.empty()) {
      items.push_back(label);
    } else if (label == submenu) {
      GMenuModel* inner = g_menu_model_get_item_link(model, i, G_MENU_LINK_SUBMENU);
      if (inner == nullptr) return false;
      // The empty name switches from searching to listing, so everything in the submenu is added.
      add_items(inner, {}, items);
      g_object_unref(inner);
      return true;
    }
  }
  return false;
}

GtkWidget* find_label(GtkWidget* widget, std::string_view text) {
  // Labels that are not mapped are passed over, such as those of a submenu that is not open.
  if (GTK_IS_LABEL(widget) && gtk_widget_get_mapped(widget) && text == gtk_label_get_text(GTK_LABEL(widget))) {
    return widget;
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = find_label(child, text)) return found;
  }
  return nullptr;
}

}  // namespace

GtkWidget* shown_page_menu(GtkWidget* view) {
  for (GtkWidget* child = gtk_widget_get_first_child(view); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_POPOVER_MENU(child) && gtk_widget_get_mapped(child)) return child;
  }
  return nullptr;
}

std::vector<std::string> page_menu_items(GtkWidget* menu, std::string_view submenu) {
  std::vector<std::string> items;
  if (GMenuModel* model = gtk_popover_menu_get_menu_model(GTK_POPOVER_MENU(menu))) add_items(model, submenu, items);
  return items;
}

GtkWidget* page_menu_item(GtkWidget* menu, std::string_view text) { return find_label(menu, text); }

GtkWidget* open_page_menu_at(GuiApp& gui, RealInput& input, std::string_view label, double x, double y) {
  if (!input.right_click(label, x, y)) return nullptr;
  GtkWidget* view = GTK_WIDGET(gui.shell().web_view(label));
  GtkWidget* menu = nullptr;
  gui.run_until(
      [&] {
        menu = shown_page_menu(view);
        // The popover's surface has to be mapped as well as the widget, or a click that follows
        // could come too early.
        return menu != nullptr && gdk_surface_get_mapped(gtk_native_get_surface(GTK_NATIVE(menu)));
      },
      std::chrono::seconds(10));
  return menu;
}

bool choose_page_menu_item(GuiApp& gui, RealInput& input, GtkWidget* menu, std::string_view text) {
  GtkWidget* item = page_menu_item(menu, text);
  if (item == nullptr) return false;
  const auto gone = [&] { return !gtk_widget_get_mapped(menu); };
  if (!input.click(item)) return false;
  // The menu's closing is the sign that the click was taken. If it is still open after five
  // seconds, the same item is clicked once more.
  if (gui.run_until(gone, std::chrono::seconds(5))) return true;
  std::cerr << "the click on " << text << " was not taken, clicking again\n";
  return input.click(item) && gui.run_until(gone);
}

}  // namespace orvi::test
