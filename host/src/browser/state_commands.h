#pragma once

#include "app/command_table.h"

namespace orvi {

// The commands through which the chrome reads and changes the browser state.
// Each answers the whole record in its reply form.
void register_state_commands(CommandTable& table);

}  // namespace orvi
