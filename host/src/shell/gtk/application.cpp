#include "shell/gtk/application.h"

namespace orvi::shell::gtk {

Application::Application(const std::string& id)
    : application_(GRef<GtkApplication>::adopt(gtk_application_new(id.c_str(), G_APPLICATION_NON_UNIQUE))) {}

int Application::run(std::function<void()> on_ready) {
  on_ready_ = std::move(on_ready);
  g_signal_connect(application_.get(), "activate", G_CALLBACK(+[](GApplication*, gpointer self) {
                     // Activation could come again; the setup runs once.
                     if (auto ready = std::exchange(static_cast<Application*>(self)->on_ready_, nullptr)) ready();
                   }),
                   this);
  return g_application_run(G_APPLICATION(application_.get()), 0, nullptr);
}

void use_default_window_icon(const std::string& icon_name, const std::string& resource_path) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return;
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(display), resource_path.c_str());
  gtk_window_set_default_icon_name(icon_name.c_str());
}

}  // namespace orvi::shell::gtk
