/*
 * Builds the application's compiled-in context in one pass: the configuration, then the parsed
 * version, the permission set and the window icon. Each step that can fail returns its error text
 * at once, so the caller gets either a complete AppContext or a message. The icon is judged by its
 * PNG header alone; its pixel data is not decoded here.
 */
#include "config/app_context.h"

#include "config/asset_table.h"
#include "config/build_config.h"

namespace orvi {
namespace {

std::uint32_t read_be32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // There is no bounds check, so the caller must ensure that four bytes exist from `at`. The cast
  // keeps bytes of 0x80 and above from sign-extending. Bytes 00 00 00 20 give 32.
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Reads the PNG header and insists on 8-bit RGBA of the given size.
Result<WindowIcon> load_window_icon(const char* asset_path, std::uint32_t size) {
  const std::string fail = std::string("default window icon ") + asset_path;
  auto asset = find_host_asset(asset_path);
  if (!asset) return error(fail + " is missing");
  const std::string png(asset->bytes());
  constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
  // Signature, IHDR length and type, width, height, bit depth, colour type.
  if (png.size() < 33 || std::string_view(png).substr(0, 8) != signature || png.compare(12, 4, "IHDR") != 0) {
    return error(fail + " is not a PNG image");
  }
  // The check above guarantees 33 bytes, the signature's 8 and the IHDR chunk's 25, so the fixed
  // offsets up to 25 are in range.
  const auto width = read_be32(png, 16);
  const auto height = read_be32(png, 20);
  const bool rgba8 = png[24] == 8 && png[25] == 6;
  if (width != size || height != size || !rgba8) {
    return error(fail + " is not a " + std::to_string(size) + " x " + std::to_string(size) + " RGBA image");
  }
  return WindowIcon{asset_path, width, height, png};
}

}  // namespace

Result<AppContext> assemble_context() {
  AppConfig config;
  config.product_name = PRODUCT_NAME;
  config.version = build::VERSION;
  config.identifier = BUNDLE_IDENTIFIER;
  config.frontend_dist = "../src";
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};

  auto version = parse_semantic_version(config.version);
  if (!version) return error(version.error());
  PackageInfo package{PRODUCT_NAME, *version, {"you"}, "A desktop web browser.", "orvi-browser"};

  auto permissions = build_permission_set();
  if (!permissions) return error(permissions.error());

  auto icon = load_window_icon(WINDOW_ICON_ASSET, 32);
  if (!icon) return error(icon.error());

  return AppContext{std::move(config), std::move(package), std::move(*permissions), std::move(*icon)};
}

}  // namespace orvi
