#pragma once

#include "shell/shell.h"

namespace orvi {

struct App;

// A key the user pressed with Ctrl in a tab's page, which no menu item
// takes. The browser's own keys go to the chrome as `browser-shortcut`, with
// the key and the Shift state; true then, and the page never sees the key.
// Every other key stays with the page.
bool handle_tab_command_key(App& app, const shell::CommandKey& key);

}  // namespace orvi
