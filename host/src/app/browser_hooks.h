#pragma once

#include "browser/hooks.h"

namespace orvi {

// The hooks of the cloud account, highlights and site cache, as the program
// plugs them into the tab core. The product and the tests' applications both
// start from this one set.
BrowserHooks make_browser_hooks();

}  // namespace orvi
