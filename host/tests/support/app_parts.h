#pragma once

#include "app/app.h"
#include "app/command_table.h"
#include "app/task_runner.h"
#include "auth/auth_state.h"
#include "browser/runtime.h"
#include "config/permission_set.h"
#include "shell/fake/fake_shell.h"

namespace orvi::test {

// What a test's application holds whatever its shell: fake desktop services,
// the product's command table (tests may add rows before using it), and the
// application handle over them and the given shell and folders.
class AppParts {
 public:
  AppParts(shell::Shell& shell, shell::Paths& paths);
  ~AppParts();
  AppParts(const AppParts&) = delete;
  AppParts& operator=(const AppParts&) = delete;

  App& app() { return app_; }
  CommandTable& commands() { return commands_; }
  shell::FakeNotifier& notifier() { return notifier_; }
  shell::FakeOpener& opener() { return opener_; }
  BrowserRuntime& browser() { return browser_; }

 private:
  shell::FakeNotifier notifier_;
  shell::FakeOpener opener_;
  CommandTable commands_;
  AuthState auth_;
  BrowserRuntime browser_;
  PermissionSet permissions_;
  App app_;
  TaskRunner tasks_;  // last: it goes first, waiting for tasks that still use the rest
};

}  // namespace orvi::test
