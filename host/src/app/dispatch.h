#pragma once

#include "app/command_table.h"
#include "shell/shell.h"

namespace orvi {

struct App;
struct Command;

// Reads the arguments, then runs the handler; answers the first argument
// failure, or the handler's answer.
Result<Json> run_command(App& app, const Command& command, const Json& args);
// The same for a command answered later: the first argument failure is
// answered at once, else the handler takes the reply.
void start_command(App& app, const Command& command, const Json& args, Reply reply);

// Runs one of the chrome's commands: main-thread commands at once, task
// commands on the task runtime. Answers false, having touched nothing, when
// the name is not in the table.
bool dispatch_command(App& app, shell::Invocation& invocation);

// Every call of the page API's invoke function enters here, on the main
// thread: plugin commands go through the permission set, the program's own
// commands are taken only from the chrome page in `ui`.
void handle_invocation(App& app, shell::Invocation invocation);

}  // namespace orvi
