#pragma once

#include <gtk/gtk.h>

namespace orvi::shell::gtk {

// Gives the display of `widget` the style sheet `css` over the theme's, once
// for each `name`: later calls with the same name change nothing.
void install_display_style(GtkWidget* widget, const char* name, const char* css);

}  // namespace orvi::shell::gtk
