#pragma once

#include "common/result.h"

namespace orvi {

struct App;

// The application's one-time setup once the event loop is ready: word of a
// state file that could not be read, the application menu, the window "main"
// and, filling it, the chrome web view `ui` showing the chrome page.
// The first failure ends it with that failure's text.
Status setup_application(App& app);

}  // namespace orvi
