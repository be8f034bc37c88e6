#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {

// The GTK application that owns the event loop and the windows.
class Application {
 public:
  // One instance per session: a second start hands over to the first.
  explicit Application(const std::string& id);

  // Registers this start on the session bus. When the application already
  // runs there, asks it to bring its window to the front and answers true:
  // this process has nothing more to do. Without a session bus every start
  // counts as the first.
  bool hand_over_to_running_instance();

  GtkApplication* get() const { return application_.get(); }

  // Runs the event loop on this thread until the last window closes. `on_ready`
  // runs once, as soon as the loop is ready; a later start of the application
  // brings its window to the front instead. The command line is never read.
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
