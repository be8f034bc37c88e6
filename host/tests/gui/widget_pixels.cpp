/*
 * Renders a GTK widget into a pixel buffer in memory, so that tests can check colours, compare
 * rows or keep a picture. A capture starts in `of`, which has the window's renderer draw the
 * widget and downloads the result. The other methods only read that buffer, so a later change on
 * screen needs a new capture. They all rely on rows packed without padding, four bytes a pixel.
 */
#include "widget_pixels.h"

#include <algorithm>
#include <cstdlib>

#include "shell/gtk/g_ref.h"

namespace orvi::test {

using shell::gtk::GRef;

bool Colour::near(const Colour& other, int tolerance) const {
  // The limit is inclusive and holds for each channel alone: with 40, a red of 200 matches 240 but
  // not 241, however close green and blue are.
  return std::abs(red - other.red) <= tolerance && std::abs(green - other.green) <= tolerance &&
         std::abs(blue - other.blue) <= tolerance;
}

std::optional<WidgetPixels> WidgetPixels::of(GtkWidget* widget) {
  GtkNative* native = gtk_widget_get_native(widget);
  GskRenderer* renderer = native != nullptr ? gtk_native_get_renderer(native) : nullptr;
  WidgetPixels pixels;
  pixels.width_ = gtk_widget_get_width(widget);
  pixels.height_ = gtk_widget_get_height(widget);
  if (renderer == nullptr || pixels.width_ <= 0 || pixels.height_ <= 0) return std::nullopt;

  auto paintable = GRef<GdkPaintable>::adopt(gtk_widget_paintable_new(widget));
  GtkSnapshot* snapshot = gtk_snapshot_new();
  gdk_paintable_snapshot(paintable.get(), snapshot, pixels.width_, pixels.height_);
  // Freeing the snapshot hands over its node, so the snapshot needs no release of its own. The
  // node is null when the widget drew nothing; the zeroed buffer then reads as black.
  CPtr<GskRenderNode, gsk_render_node_unref> node(gtk_snapshot_free_to_node(snapshot));
  const auto stride = static_cast<std::size_t>(pixels.width_) * 4;
  pixels.bytes_.assign(stride * static_cast<std::size_t>(pixels.height_), 0);
  if (!node) return pixels;  // nothing drawn at all
  const graphene_rect_t viewport =
      GRAPHENE_RECT_INIT(0, 0, static_cast<float>(pixels.width_), static_cast<float>(pixels.height_));
  // The viewport fixes the texture at the widget's size. Without it the node's own bounds would
  // decide, and the download could overrun the buffer.
  auto texture = GRef<GdkTexture>::adopt(gsk_renderer_render_texture(renderer, node.get(), &viewport));
  gdk_texture_download(texture.get(), pixels.bytes_.data(), stride);
  return pixels;
}

Colour WidgetPixels::at(int x, int y) const {
  // Needs a pixel inside the capture, as nothing is checked here. With width 100, pixel (3, 2)
  // starts at byte (2 * 100 + 3) * 4 = 812, and its red is byte 814.
  const auto offset =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {bytes_[offset + 2], bytes_[offset + 1], bytes_[offset]};
}

bool WidgetPixels::shows(const Colour& colour, int x, int y, int width, int height) const {
  // The rectangle is clipped to the capture: at width 100, x 90 and width 20 look at columns 90 to
  // 99. One wholly outside gives false.
  for (int row = std::max(y, 0); row < std::min(y + height, height_); ++row) {
    for (int column = std::max(x, 0); column < std::min(x + width, width_); ++column) {
      if (at(column, row).near(colour)) return true;
    }
  }
  return false;
}

bool WidgetPixels::rows_differ(const WidgetPixels& other, int y, int height) const {
  // Captures of different sizes count as different, which also keeps the comparison below inside
  // both buffers.
  if (other.width_ != width_ || other.height_ != height_) return true;
  const auto stride = static_cast<std::ptrdiff_t>(width_) * 4;
  const auto begin = std::clamp(y, 0, height_) * stride;
  const auto end = std::clamp(y + height, 0, height_) * stride;
  return !std::equal(bytes_.begin() + begin, bytes_.begin() + end, other.bytes_.begin() + begin);
}

bool WidgetPixels::save_png(const std::string& path) const {
  if (bytes_.empty()) return false;
  auto bytes = CPtr<GBytes, g_bytes_unref>(g_bytes_new(bytes_.data(), bytes_.size()));
  auto texture = GRef<GdkTexture>::adopt(gdk_memory_texture_new(width_, height_, GDK_MEMORY_B8G8R8A8_PREMULTIPLIED,
                                                                bytes.get(), static_cast<std::size_t>(width_) * 4));
  return gdk_texture_save_to_png(texture.get(), path.c_str()) != FALSE;
}

}  // namespace orvi::test
