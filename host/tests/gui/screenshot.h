#pragma once

#include <gtk/gtk.h>

#include <string>

#include "gui_app.h"

namespace orvi::test {

// Writes a PNG of what `widget` shows, once it has drawn, into "artifacts"
// beside the test's other output, kept as an artifact of the run for a
// person to look at. A window's picture holds the tab views laid over the
// chrome.
void keep_screenshot(GuiApp& gui, GtkWidget* widget, const std::string& name);

}  // namespace orvi::test
