#pragma once

#include "shell/shell.h"

namespace orvi {

struct App;

// The shell's own commands ("plugin:event|listen", "plugin:opener|open_url"...)
// that the page API offers, checked against the compiled-in permission set.
void run_plugin_command(App& app, shell::Invocation invocation);

}  // namespace orvi
