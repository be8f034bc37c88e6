/*
 * Adds a style sheet to a widget's display at application priority, and stores the provider on the
 * display under the caller's name.
 */
#include "shell/gtk/display_style.h"

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {

void install_display_style(GtkWidget* widget, const char* name, const char* css) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  // The stored provider doubles as the marker that `name` is installed, so a repeated call returns
  // before parsing `css`.
  if (g_object_get_data(G_OBJECT(display), name) != nullptr) return;
  auto provider = GRef<GtkCssProvider>::adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css, -1);
  gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider.get()),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The display keeps the provider from now on.
  g_object_set_data_full(G_OBJECT(display), name, g_object_ref(provider.get()), g_object_unref);
}

}  // namespace orvi::shell::gtk
