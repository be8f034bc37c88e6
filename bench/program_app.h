#pragma once

// The browser's application wired over the real GTK shell as the program
// wires it: the product's command table, the shared HTTP client of the cloud
// account, the hooks of the account, highlights and site cache, the desktop
// services and the task runtime.

#include <functional>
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

namespace orvi::bench {

class ProgramApp {
 public:
  // Before GTK starts: chooses how to draw as the program does, from the
  // display's GL.
  static void before_gtk();

  explicit ProgramApp(std::string cloud_base_url);
  ~ProgramApp();
  ProgramApp(const ProgramApp&) = delete;
  ProgramApp& operator=(const ProgramApp&) = delete;

  App& app() { return app_; }
  shell::gtk::GtkShell& shell() { return shell_; }
  // `watch` sees every invocation of the chrome before it is dispatched.
  void watch_invocations(std::function<void(const shell::Invocation&)> watch) { watch_ = std::move(watch); }

 private:
  shell::gtk::GtkShell shell_;
  shell::gtk::GtkPaths paths_;
  shell::LibnotifyNotifier notifier_;
  shell::GioOpener opener_;
  CommandTable commands_;
  AuthState auth_;
  BrowserRuntime browser_;
  PermissionSet permissions_;
  App app_;
  std::function<void(const shell::Invocation&)> watch_;
  TaskRunner tasks_;  // last: it goes first, waiting for tasks that still use the rest
};

}  // namespace orvi::bench
