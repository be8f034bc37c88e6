#pragma once

// What a live page reports when its site is cached: the shared record of the
// page capture (which asks the page) and of caching a site (which uses it).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvi {

struct CapturedDomResources {
  std::string inline_css;               // the page's inline CSS parts joined with "\n"
  std::vector<std::string> links;       // style sheet URLs
  std::vector<std::string> inline_js;   // inline scripts, trimmed
  std::vector<std::string> js_links;    // script URLs
  std::vector<std::string> asset_urls;  // image, icon, media-source and poster URLs
};

// What the capture script promises. The page is not trusted to keep to it:
// the host cuts the lists to these lengths again before it fetches anything.
inline constexpr std::size_t CAPTURE_MAX_INLINE_SCRIPTS = 25;
inline constexpr std::size_t CAPTURE_MAX_SCRIPT_LINKS = 50;
inline constexpr std::size_t CAPTURE_MAX_ASSET_URLS = 80;

// The page's reply text read strictly: one JSON object (or an array of the
// values in member order), every member optional, unknown members ignored.
// A value of the wrong type, a member given twice, invalid UTF-8 or anything
// but white space after the value refuses the whole reply.
std::optional<CapturedDomResources> parse_captured_resources(std::string_view text);

}  // namespace orvi
