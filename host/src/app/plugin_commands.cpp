#include "app/plugin_commands.h"

#include "app/app.h"

namespace orvi {

void run_plugin_command(App&, shell::Invocation invocation) {
  invocation.reply(error(invocation.command + " not allowed"));
}

}  // namespace orvi
