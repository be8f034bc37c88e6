#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "config/permission_set.h"
#include "config/semantic_version.h"

namespace orvi {

inline constexpr const char* PRODUCT_NAME = "Orvi Browser";
// Names the per-user data folder: it must never change between releases.
inline constexpr const char* BUNDLE_IDENTIFIER = "app.orvi.browser";
// The default window icon, a 32 x 32 RGBA PNG among the host's assets
// (find_host_asset). Its folder is laid out as a hicolor icon-theme folder,
// so the toolkit can also find it by name in the compiled-in resources.
inline constexpr const char* WINDOW_ICON_ASSET = "/icons/32x32/apps/app.orvi.browser.png";
inline constexpr const char* WINDOW_ICON_NAME = BUNDLE_IDENTIFIER;
inline constexpr const char* WINDOW_ICON_THEME_RESOURCE_PATH = "/app/orvi/host/icons";

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  // The chrome's files, relative to the host's folder; compiled into the asset
  // table (find_chrome_asset).
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  bool page_api_in_pages = true;
  std::optional<std::string> content_security_policy;  // none: served pages carry no policy
  bool freeze_prototype = false;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::vector<std::string> authors;
  std::string description;
  std::string package_name;
};

// The icon of windows that set none.
struct WindowIcon {
  std::string asset_path;  // among the host's assets
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string png;
};

// Everything compiled in that the application is built from.
struct AppContext {
  AppConfig config;
  PackageInfo package;
  PermissionSet permissions;
  WindowIcon window_icon;
};

// Assembles the context from compiled-in values only. A malformed value (a
// version that does not parse, a pattern that does not compile, a missing or
// wrong icon) fails with a text.
Result<AppContext> assemble_context();

}  // namespace orvi
