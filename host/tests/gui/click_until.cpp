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

bool click_element_until(GuiApp& gui, RealInput& input, std::string_view label, std::string_view selector,
                         const std::function<bool()>& taken) {
  const Json centre = gui.value_of(label, "const e = document.querySelector(" + Json(std::string(selector)).dump() +
                                              "); if (!e) return null; const r = e.getBoundingClientRect(); "
                                              "return [r.left + r.width / 2, r.top + r.height / 2];");
  if (!centre.is_array()) {
    std::cerr << "no element " << selector << " to click in " << label << ": " << centre.dump() << "\n";
    return false;
  }
  return click_until(gui, input, label, centre[0].get<double>(), centre[1].get<double>(), taken);
}

}  // namespace orvi::test
