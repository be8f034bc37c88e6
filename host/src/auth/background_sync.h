#pragma once

#include "browser/browser_state.h"
#include "common/result.h"

namespace orvi {

struct App;

// The account's new-tab background as the service's dashboard configuration
// gives it (all defaults when it gives none that reads); a custom picture at
// a path of the service's own gets the base URL in front. Stores nothing.
Result<DashboardBackground> sync_server_background(App& app);

}  // namespace orvi
