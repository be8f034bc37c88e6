#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvi::test {

struct Colour {
  int red = 0;
  int green = 0;
  int blue = 0;
  // Within `tolerance` of `other` in each channel.
  bool near(const Colour& other, int tolerance = 40) const;
};

// What a widget shows on screen, drawn by its window's own renderer, one pixel
// a logical pixel (the tests' display has scale factor 1).
class WidgetPixels {
 public:
  // Empty when the widget has no size or no window yet.
  static std::optional<WidgetPixels> of(GtkWidget* widget);

  int width() const { return width_; }
  int height() const { return height_; }
  Colour at(int x, int y) const;
  // Whether any pixel of the rectangle is near `colour`.
  bool shows(const Colour& colour, int x, int y, int width, int height) const;
  // The rows `y` to `y + height` differ from those of `other`.
  bool rows_differ(const WidgetPixels& other, int y, int height) const;
  // Writes the pixels as a PNG file, for a person to look at.
  bool save_png(const std::string& path) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> bytes_;  // B, G, R, A a pixel, premultiplied
};

}  // namespace orvi::test
