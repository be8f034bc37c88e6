/*
 * Serves files out of three GResource bundles linked into the program. Each finder hands its
 * bundle and key prefix to one shared lookup, which settles the path, fetches the bytes and pairs
 * them with a content type chosen from the extension. A path that names nothing gives an empty
 * optional, not an error.
 */
#include "config/asset_table.h"

#include <gio/gio.h>

#include <array>
#include <utility>

#include "common/c_ptr.h"

extern "C" {
GResource* orvi_chrome_get_resource(void);
GResource* orvi_host_get_resource(void);
GResource* orvi_highlighter_get_resource(void);
}

namespace orvi {
namespace {

std::optional<Asset> lookup(GResource* resource, std::string_view prefix, std::string_view path) {
  // The replaced path also decides the content type below, so "/" is served as text/html.
  if (path.empty() || path == "/") path = "/index.html";
  // The leading slash is what joins prefix and path into a valid key: "/app/orvi/host" + "/a.png".
  if (!path.starts_with('/') || path.find("/../") != std::string_view::npos) return std::nullopt;
  const std::string key = std::string(prefix) + std::string(path);
  CPtr<GBytes, g_bytes_unref> bytes(
      g_resource_lookup_data(resource, key.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
  if (!bytes) return std::nullopt;
  return Asset(std::move(bytes), content_type_for(path));
}

}  // namespace

std::string_view Asset::bytes() const {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes_.get(), &size));
  // The view points into the shared buffer and must not outlive the last reference to it. GLib may
  // give null for empty data.
  return data == nullptr ? std::string_view() : std::string_view(data, size);
}

std::optional<Asset> find_chrome_asset(std::string_view path) {
  return lookup(orvi_chrome_get_resource(), "/app/orvi/chrome", path);
}

std::optional<Asset> find_host_asset(std::string_view path) {
  return lookup(orvi_host_get_resource(), "/app/orvi/host", path);
}

std::optional<Asset> find_highlighter_asset(std::string_view path) {
  return lookup(orvi_highlighter_get_resource(), "/app/orvi/highlighter", path);
}

std::string content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> types{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".jpg", "image/jpeg"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain"},
  }};
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot counts only after the last slash, so "/a.b/file" has no extension. The comparison is
  // exact: ".PNG" falls through to the default too.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    const auto ext = path.substr(dot);
    for (const auto& [known, type] : types) {
      if (ext == known) return std::string(type);
    }
  }
  return "application/octet-stream";
}

}  // namespace orvi
