#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/c_ptr.h"

namespace orvi {

// A compiled-in file, decompressed. It holds the resource table's own buffer:
// nothing is copied until a caller asks for a copy.
class Asset {
 public:
  Asset(CPtr<GBytes, g_bytes_unref> bytes, std::string content_type)
      : bytes_(std::move(bytes)), content_type_(std::move(content_type)) {}

  std::string_view bytes() const;
  // The buffer itself, for GLib calls that take their own reference.
  GBytes* buffer() const { return bytes_.get(); }
  const std::string& content_type() const { return content_type_; }

 private:
  CPtr<GBytes, g_bytes_unref> bytes_;
  std::string content_type_;
};

// The chrome's files, compiled from src/ and keyed by their path with a leading
// "/" ("/index.html", "/assets/icon.png"). "/" is "/index.html".
std::optional<Asset> find_chrome_asset(std::string_view path);

// Files of the host itself (page scripts it injects, icons), keyed the same way
// relative to host/assets.
std::optional<Asset> find_host_asset(std::string_view path);

// The highlighter page script, joined from its modules at build time
// ("/highlighter.js"), and its style sheet ("/highlight.css").
std::optional<Asset> find_highlighter_asset(std::string_view path);

// The content type served for a path, from its extension.
std::string content_type_for(std::string_view path);

}  // namespace orvi
