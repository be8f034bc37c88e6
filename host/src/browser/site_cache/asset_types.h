#pragma once

// What a stored asset is called: its MIME type and the extension of its file.

#include <string>
#include <string_view>

#include "browser/site_cache/index.h"

namespace orvi {

struct AssetType {
  std::string mime;
  std::string extension;
  bool operator==(const AssetType&) const = default;
};

// The extension for a lower-cased MIME type; "bin" for a type not known.
std::string asset_extension_for_mime(std::string_view mime);

// The type and extension a URL's ending suggests (the query cut off first);
// application/octet-stream and "bin" when it suggests none.
AssetType guess_asset_mime(std::string_view url);

// The MIME type of a Content-Type value: cut at its first ";", trimmed and
// lower-cased; empty when there is none or it holds more than visible text.
std::string mime_of_content_type(std::string_view content_type);

// What a response must be served as to be stored, as a browser that does not
// sniff reads it: a style sheet as text/css, a script with a JavaScript type,
// an asset (image, icon, font or media) with an image, font, audio or video
// type. Each takes the type as mime_of_content_type gives it.
bool is_style_sheet_mime(std::string_view mime);
bool is_javascript_mime(std::string_view mime);
bool is_asset_mime(std::string_view mime);

// The type an asset is stored with: the response's own when it names one,
// else the guess from the URL.
AssetType asset_type(std::string_view url, std::string_view mime);

}  // namespace orvi
