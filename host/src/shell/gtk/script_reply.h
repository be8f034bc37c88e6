#pragma once

#include <webkit/webkit.h>

#include <functional>

#include "shell/shell.h"

namespace orvi::shell::gtk {

// The answer channel of one invoke call from the chrome page. Like every
// Invocation reply, the function is called, and its last copy dropped, on the
// main thread; it takes the first answer and ignores any later one. `context`
// is the script context the answer's value is built in.
std::function<void(Result<Json>)> make_script_reply(WebKitScriptMessageReply* reply, JSCContext* context);

}  // namespace orvi::shell::gtk
