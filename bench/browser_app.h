#pragma once

// The application wired to the GTK shell as the program wires it, for the
// benchmarks of the browser's own side.

#include <string>

#include "app/app.h"
#include "app/command_table.h"
#include "app/task_runner.h"
#include "auth/auth_state.h"
#include "browser/runtime.h"
#include "config/permission_set.h"
#include "shell/gtk/gio_opener.h"
#include "shell/gtk/gtk_paths.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/gtk/libnotify_notifier.h"
#include "shell/rendering_choice.h"

namespace orvi::bench {

// The product's command table, the chrome's invoke calls and window events
// handled as the program handles them, over the cloud service at
// `cloud_base_url`. The browser hooks are left to the benchmark.
class BrowserApp {
 public:
  explicit BrowserApp(std::string cloud_base_url);

  // Draws as the program does: chosen from the display's GL before GTK starts.
  static void before_gtk();

  App& app() { return app_; }
  shell::gtk::GtkShell& shell() { return shell_; }
  BrowserRuntime& browser() { return browser_; }

 private:
  static shell::RenderingChoice& rendering();

  shell::gtk::GtkShell shell_;
  shell::gtk::GtkPaths paths_;
  shell::LibnotifyNotifier notifier_;
  shell::GioOpener opener_;
  CommandTable commands_;
  AuthState auth_;
  BrowserRuntime browser_;
  PermissionSet permissions_;
  App app_;
  TaskRunner tasks_;  // last: it goes first, waiting for tasks that still use the rest
};

}  // namespace orvi::bench
