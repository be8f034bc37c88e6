#pragma once

#include <webkit/webkit.h>

namespace orvi::shell::gtk {

// Shows the print dialog for the page of `view` over `parent` once the main
// loop is idle, so the caller returns first: the dialog runs a loop of its own
// until the user closes it.
void print_page_later(WebKitWebView* view, GtkWindow* parent);

}  // namespace orvi::shell::gtk
