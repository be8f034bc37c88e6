#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <string_view>

#include "shell/shell.h"

namespace orvi::shell::gtk {

// Hands an event to the chrome page's listeners. Event and payload travel as
// arguments of the call, never as script text; a page without listeners (or
// still loading) drops it.
Status deliver_event(WebKitWebView* view, std::string_view event, const Json& payload);

// Runs `body` as the body of an async function in the page (in the script
// world `world`, the page's own when empty) and hands its result (awaited,
// as JSON) or its failure to `done` on the main thread.
void call_function(WebKitWebView* view, std::string_view body, std::function<void(Result<Json>)> done,
                   std::string_view world = {});

}  // namespace orvi::shell::gtk
