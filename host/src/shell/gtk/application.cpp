#include "shell/gtk/application.h"

#include "common/c_ptr.h"

namespace orvi::shell::gtk {

Application::Application(const std::string& id)
    : application_(GRef<GtkApplication>::adopt(gtk_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS))) {}

bool Application::hand_over_to_running_instance() {
  GApplication* application = G_APPLICATION(application_.get());
  GError* raw = nullptr;
  // Fails only with a bus that refuses the name; the profile's own lock is
  // what then keeps a second browser off it.
  if (!g_application_register(application, nullptr, &raw)) {
    GErrorPtr ignored(raw);
    return false;
  }
  if (!g_application_get_is_remote(application)) return false;
  g_application_activate(application);
  // The request is only queued: sent before this process ends.
  if (GDBusConnection* bus = g_application_get_dbus_connection(application)) {
    (void)g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  return true;
}

int Application::run(std::function<void()> on_ready) {
  on_ready_ = std::move(on_ready);
  g_signal_connect(application_.get(), "activate", G_CALLBACK(+[](GApplication* application, gpointer self) {
                     // The setup runs once; a later activation is another start of the
                     // browser, handed over to this one.
                     if (auto ready = std::exchange(static_cast<Application*>(self)->on_ready_, nullptr)) {
                       ready();
                     } else if (GtkWindow* window = gtk_application_get_active_window(GTK_APPLICATION(application))) {
                       gtk_window_present(window);
                     }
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
