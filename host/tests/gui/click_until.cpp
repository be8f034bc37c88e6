#include "click_until.h"

#include <chrono>
#include <iostream>

namespace orvi::test {

bool click_until(GuiApp& gui, RealInput& input, std::string_view label, double x, double y,
                 const std::function<bool()>& taken) {
  if (!input.click(label, x, y)) return false;
  if (gui.run_until(taken, std::chrono::seconds(10))) return true;
  std::cerr << "click at " << x << "," << y << " in " << label << " not taken, clicking again\n";
  return input.click(label, x, y) && gui.run_until(taken);
}

}  // namespace orvi::test
