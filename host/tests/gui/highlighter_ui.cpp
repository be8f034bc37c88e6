/*
 * Looks at and presses the highlighter's interface for the tests. Each query is a script run in
 * the highlighter's world through value(), which the polling waits repeat until it answers as
 * wanted. Presses are real clicks at a position measured by such a script.
 */
#include "highlighter_ui.h"

#include <chrono>

#include "browser/hooks.h"

namespace orvi::test {
namespace {

// The interface refuses presses until it has stood still for 300 ms.
constexpr std::chrono::milliseconds SEEN_FOR{450};

}  // namespace

bool HighlighterUi::wait_ready(std::string_view ready, std::chrono::seconds limit) {
  return gui_.wait_for_page(label_, ready, limit);
}

Json HighlighterUi::value(std::string_view body) {
  return gui_.value_of(
      label_,
      "const ui = window.__orviHighlightsInterface ? window.__orviHighlightsInterface() : null;\n" + std::string(body),
      HIGHLIGHTS_WORLD);
}

// Tests presence in the shadow root, not visibility. Dumping the selector as JSON makes it a
// quoted, escaped script string.
bool HighlighterUi::shown(std::string_view selector) {
  return value("return Boolean(ui && ui.querySelector(" + Json(std::string(selector)).dump() + "));") == Json(true);
}

bool HighlighterUi::wait_shown(std::string_view selector) {
  return gui_.run_until([&] { return shown(selector); }, std::chrono::seconds(10));
}

// Succeeds at once if the element never appeared, so wait for it to show first.
bool HighlighterUi::wait_gone(std::string_view selector) {
  return gui_.run_until([&] { return !shown(selector); }, std::chrono::seconds(10));
}

std::pair<double, double> HighlighterUi::centre_of(std::string_view selector) {
  const Json centre = value("const r = ui.querySelector(" + Json(std::string(selector)).dump() +
                            ").getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];");
  if (!centre.is_array()) return {-1, -1};
  return {centre[0].get<double>(), centre[1].get<double>()};
}

bool HighlighterUi::press(std::string_view selector) {
  if (!wait_shown(selector)) return false;
  const auto seen_until = std::chrono::steady_clock::now() + SEEN_FOR;
  gui_.run_until([&] { return std::chrono::steady_clock::now() >= seen_until; }, std::chrono::seconds(1));
  // Measured after the wait, since the element may have moved meanwhile. An x of -1 means no
  // position was found, and nothing is clicked.
  const auto [x, y] = centre_of(selector);
  return x >= 0 && input_.click(label_, x, y);
}

}  // namespace orvi::test
