#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <memory>

#include "shell/gtk/main_queue.h"
#include "shell/shell.h"

namespace orvi::shell::gtk {

// The answer channel of one invoke call from the chrome page. The function
// takes one answer from any thread and delivers it on the main thread; the
// WebKit reply is released on the main thread too. `context` is the script
// context the answer's value is built in.
std::function<void(Result<Json>)> make_script_reply(WebKitScriptMessageReply* reply, JSCContext* context,
                                                    std::shared_ptr<MainQueue> main);

}  // namespace orvi::shell::gtk
