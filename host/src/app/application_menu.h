#pragma once

#include <vector>

#include "shell/shell.h"

namespace orvi {

// The menu bar of the program: 8 submenus, the same for the whole run.
std::vector<shell::Submenu> application_menu();

}  // namespace orvi
