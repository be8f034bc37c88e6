#include "screenshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>

#include "widget_pixels.h"

namespace orvi::test {
namespace {

// Whether the picture holds more than one colour: a web view's picture is
// blank for a while after its page has changed, until it has drawn again.
bool drawn(const WidgetPixels& pixels) {
  const Colour first = pixels.at(0, 0);
  for (int y = 0; y < pixels.height(); y += 4) {
    for (int x = 0; x < pixels.width(); x += 4) {
      if (!pixels.at(x, y).near(first, 8)) return true;
    }
  }
  return false;
}

}  // namespace

void keep_screenshot(GuiApp& gui, GtkWidget* widget, const std::string& name) {
  std::optional<WidgetPixels> pixels;
  // The picture is for a person to look at; a blank one fails nothing.
  const bool seen = gui.run_until(
      [&] {
        pixels = WidgetPixels::of(widget);
        return pixels && drawn(*pixels);
      },
      std::chrono::seconds(10));
  if (!seen) std::cerr << "the screenshot " << name << " shows one colour\n";
  ASSERT_TRUE(pixels.has_value());
  const auto folder = std::filesystem::current_path() / "artifacts";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(pixels->save_png((folder / (name + ".png")).string()));
}

}  // namespace orvi::test
