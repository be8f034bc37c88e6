#pragma once

#include <string>

#include "gui_app.h"

namespace orvi::test {

// Writes a PNG of the chrome as drawn, "artifacts/{name}.png" beside the
// test's other output, to be kept as an artifact of the run. Waits until the
// chrome has drawn; a blank picture is reported but fails nothing.
void keep_screenshot(GuiApp& gui, const std::string& name);

}  // namespace orvi::test
