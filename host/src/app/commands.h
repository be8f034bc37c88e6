#pragma once

#include "app/command_table.h"

namespace orvi {

// The whole command vocabulary of the chrome: every subsystem's rows.
CommandTable build_command_table();

}  // namespace orvi
