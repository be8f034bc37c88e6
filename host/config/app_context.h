#pragma once

#include <string>
#include <vector>

#include "common/result.h"

namespace orvi {

inline constexpr const char* PRODUCT_NAME = "Orvi Browser";
// Names the per-user data folder: it must never change between releases.
inline constexpr const char* BUNDLE_IDENTIFIER = "app.orvi.browser";

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<std::string> bundle_icons;
};

// Everything compiled in that the application is built from.
struct AppContext {
  AppConfig config;
};

// Assembles the context from compiled-in values only.
Result<AppContext> assemble_context();

}  // namespace orvi
