/*
 * Routes a page's call to its handler and sees that it is answered. handle_invocation passes
 * "plugin:" names on, refuses other names unless they come from the chrome view with local
 * content, and gives the rest to dispatch_command. That looks the name up and goes by the
 * command's Runs value: run_command at once, start_command with the reply handed over, or
 * run_command inside a task.
 */
#include "app/dispatch.h"

#include "app/app.h"
#include "app/args.h"
#include "app/command_table.h"
#include "app/plugin_commands.h"
#include "app/task_runner.h"

namespace orvi {

Result<Json> run_command(App& app, const Command& command, const Json& args) {
  auto read = read_args(command, args);
  if (!read) return Error{read.error()};
  // The accepted arguments refer to `args`, which therefore has to outlive the handler's run.
  return command.handler(app, *read);
}

void start_command(App& app, const Command& command, const Json& args, Reply reply) {
  auto read = read_args(command, args);
  if (!read) {
    reply(Error{read.error()});
    return;
  }
  command.later(app, *read, std::move(reply));
}

bool dispatch_command(App& app, shell::Invocation& invocation) {
  const Command* command = app.commands.find(invocation.command);
  if (command == nullptr) return false;
  if (command->runs == Runs::Main) {
    invocation.reply(run_command(app, *command, invocation.args));
    return true;
  }
  if (command->runs == Runs::MainLater) {
    start_command(app, *command, invocation.args, std::move(invocation.reply));
    return true;
  }
  // The invocation ends with the caller, so its arguments and reply move into the task. `app` and
  // `command` are captured as a reference and a pointer, and must outlive the task.
  app.tasks.spawn([&app, command, args = std::move(invocation.args), reply = std::move(invocation.reply)]() mutable {
    auto answer = run_command(app, *command, args);
    // The reply belongs to the main thread: it is answered and released there.
    app.shell.post_to_main(
        [reply = std::move(reply), answer = std::move(answer)]() mutable { reply(std::move(answer)); });
  });
  return true;
}

void handle_invocation(App& app, shell::Invocation invocation) {
  if (invocation.command.starts_with("plugin:")) {
    run_plugin_command(app, std::move(invocation));
    return;
  }
  if (invocation.webview_label != shell::CHROME_VIEW_LABEL || !invocation.local_content) {
    invocation.reply(error("Command " + invocation.command + " not allowed from this page"));
    return;
  }
  // The reply is still usable here: dispatch_command answers false before it moves anything out of
  // the invocation.
  if (!dispatch_command(app, invocation)) invocation.reply(error("Command " + invocation.command + " not found"));
}

}  // namespace orvi
