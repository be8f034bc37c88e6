#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "common/json.h"
#include "gui_app.h"
#include "real_input.h"

namespace orvi::test {

// The highlighter's own interface (toolbar, popover, toast) as the user sees
// and presses it. It lives in a closed shadow root that only the highlighter's
// script world reaches, so every look at it is made from there.
class HighlighterUi {
 public:
  HighlighterUi(GuiApp& gui, RealInput& input, std::string label)
      : gui_(gui), input_(input), label_(std::move(label)) {}

  // Waits until the page has loaded and `ready` (a JavaScript expression)
  // holds there. The highlighter comes when the page has highlights or the
  // user first presses the mouse there.
  bool wait_ready(std::string_view ready = "true", std::chrono::seconds limit = std::chrono::seconds(30));
  // Runs `body` in the highlighter's world, with `ui` the interface's shadow
  // root (null while nothing was shown yet, or without the highlighter).
  Json value(std::string_view body);
  bool shown(std::string_view selector);
  bool wait_shown(std::string_view selector);
  bool wait_gone(std::string_view selector);
  // The centre of an element of the interface, in the viewport.
  std::pair<double, double> centre_of(std::string_view selector);
  // Clicks an element of the interface as the user would: once it has stood
  // where it is long enough for its presses to count.
  bool press(std::string_view selector);

 private:
  GuiApp& gui_;
  RealInput& input_;
  std::string label_;
};

}  // namespace orvi::test
