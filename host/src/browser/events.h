#pragma once

// Sends an event of the tab core to the chrome. Pages in tabs never receive
// host events. A failure to deliver is not the sender's concern.

#include <string_view>

#include "app/app.h"
#include "common/json.h"

namespace orvi {

inline void emit_browser_event(App& app, std::string_view name, const Json& payload) {
  (void)app.shell.emit_to_ui(name, payload);
}

}  // namespace orvi
