#pragma once

#include <webkit/webkit.h>

#include "shell/shell.h"

namespace orvi::shell::gtk {

// Adds a session cookie to the data store of `view`. Returns at once; the
// store's answer is not awaited.
void add_cookie(WebKitWebView* view, const Cookie& cookie);

}  // namespace orvi::shell::gtk
