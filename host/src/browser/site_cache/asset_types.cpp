/*
 * Settles which MIME type and file extension an asset is stored under, and which response types
 * count as a style sheet, a script or an asset. A Content-Type value goes through
 * mime_of_content_type first, because the checks and the extension table compare exact lower-case
 * text. asset_type joins the two ways to a type: a named one is looked up in the table, an empty
 * one is guessed from the URL's ending.
 */
#include "browser/site_cache/asset_types.h"

#include <array>
#include <utility>

#include "common/text.h"

namespace orvi {
namespace {

// Several types may share an extension. A type not listed, such as audio/mpeg, can still pass
// is_asset_mime, but its file extension is then "bin".
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> EXTENSION_OF_MIME{{
    {"image/png", "png"},
    {"image/jpeg", "jpg"},
    {"image/jpg", "jpg"},
    {"image/gif", "gif"},
    {"image/webp", "webp"},
    {"image/svg+xml", "svg"},
    {"image/x-icon", "ico"},
    {"image/vnd.microsoft.icon", "ico"},
    {"font/woff2", "woff2"},
    {"font/woff", "woff"},
    {"font/ttf", "ttf"},
    {"text/css", "css"},
    {"text/javascript", "js"},
    {"application/javascript", "js"},
}};

struct Guess {
  std::string_view ending;
  std::string_view mime;
  std::string_view extension;
};

// Tested in this order: ".woff2" before ".woff".
constexpr std::array<Guess, 9> GUESSES{{
    {".png", "image/png", "png"},
    {".jpg", "image/jpeg", "jpg"},
    {".jpeg", "image/jpeg", "jpg"},
    {".svg", "image/svg+xml", "svg"},
    {".webp", "image/webp", "webp"},
    {".gif", "image/gif", "gif"},
    {".ico", "image/x-icon", "ico"},
    {".woff2", "font/woff2", "woff2"},
    {".woff", "font/woff", "woff"},
}};

// The JavaScript MIME types a browser runs a script of.
constexpr std::array<std::string_view, 16> JAVASCRIPT_MIMES{{
    "application/ecmascript",
    "application/javascript",
    "application/x-ecmascript",
    "application/x-javascript",
    "text/ecmascript",
    "text/javascript",
    "text/javascript1.0",
    "text/javascript1.1",
    "text/javascript1.2",
    "text/javascript1.3",
    "text/javascript1.4",
    "text/javascript1.5",
    "text/jscript",
    "text/livescript",
    "text/x-ecmascript",
    "text/x-javascript",
}};

// Font types older servers still send.
constexpr std::array<std::string_view, 6> LEGACY_FONT_MIMES{{
    "application/font-woff",
    "application/x-font-woff",
    "application/font-sfnt",
    "application/vnd.ms-fontobject",
    "application/x-font-ttf",
    "application/x-font-otf",
}};

bool listed_in(std::string_view mime, const auto& list) {
  for (std::string_view each : list) {
    if (each == mime) return true;
  }
  return false;
}

bool is_visible_text(std::string_view value) {
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    // Tab and the bytes 0x20 to 0x7e pass; other control characters, DEL and the bytes of
    // non-ASCII text do not.
    if (c != '\t' && (c < 0x20 || c > 0x7e)) return false;
  }
  return true;
}

}  // namespace

std::string asset_extension_for_mime(std::string_view mime) {
  for (const auto& [type, extension] : EXTENSION_OF_MIME) {
    if (type == mime) return std::string(extension);
  }
  return "bin";
}

AssetType guess_asset_mime(std::string_view url) {
  // Without a query, find gives npos and substr keeps the whole URL. /Logo.PNG?v=2 becomes
  // /logo.png and matches ".png".
  const std::string path = ascii_lowercase(url.substr(0, url.find('?')));
  for (const auto& guess : GUESSES) {
    if (std::string_view(path).ends_with(guess.ending)) return {std::string(guess.mime), std::string(guess.extension)};
  }
  return {"application/octet-stream", "bin"};
}

std::string mime_of_content_type(std::string_view content_type) {
  // The whole value is tested before the cut, so a bad byte in a parameter empties the type too.
  // "Text/CSS; charset=utf-8" gives "text/css".
  if (!is_visible_text(content_type)) return {};
  return ascii_lowercase(trim(content_type.substr(0, content_type.find(';'))));
}

bool is_style_sheet_mime(std::string_view mime) { return mime == "text/css"; }

bool is_javascript_mime(std::string_view mime) { return listed_in(mime, JAVASCRIPT_MIMES); }

bool is_asset_mime(std::string_view mime) {
  for (std::string_view prefix : {"image/", "font/", "audio/", "video/"}) {
    // The size test refuses a bare "image/" without a subtype.
    if (mime.starts_with(prefix) && mime.size() > prefix.size()) return true;
  }
  return listed_in(mime, LEGACY_FONT_MIMES);
}

AssetType asset_type(std::string_view url, std::string_view mime) {
  if (mime.empty()) return guess_asset_mime(url);
  // The URL has no say here, even when the table lacks the type: application/font-woff for a .woff
  // URL gets the extension "bin".
  return {std::string(mime), asset_extension_for_mime(mime)};
}

}  // namespace orvi
