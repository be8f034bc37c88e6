#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// A compiled-in file, decompressed.
struct Asset {
  std::string bytes;
  std::string content_type;
};

// The chrome's files, compiled from src/ and keyed by their path with a leading
// "/" ("/index.html", "/assets/icon.png"). "/" is "/index.html".
std::optional<Asset> find_chrome_asset(std::string_view path);

// Files of the host itself (page scripts it injects, icons), keyed the same way
// relative to host/assets.
std::optional<Asset> find_host_asset(std::string_view path);

// The content type served for a path, from its extension.
std::string content_type_for(std::string_view path);

}  // namespace orvi
