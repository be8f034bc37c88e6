#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {

// The GTK application that owns the event loop and the windows.
class Application {
 public:
  // Every start is an application of its own: no other running instance is
  // looked for.
  explicit Application(const std::string& id);

  GtkApplication* get() const { return application_.get(); }

  // Runs the event loop on this thread until the last window closes. `on_ready`
  // runs once, as soon as the loop is ready. The command line is never read.
  // Answers the loop's exit status.
  int run(std::function<void()> on_ready);

 private:
  GRef<GtkApplication> application_;
  std::function<void()> on_ready_;
};

// Makes the named icon, found in the compiled-in icon-theme folder below
// `resource_path`, the icon of every window that sets none. Call once the
// display is open.
void use_default_window_icon(const std::string& icon_name, const std::string& resource_path);

}  // namespace orvi::shell::gtk
