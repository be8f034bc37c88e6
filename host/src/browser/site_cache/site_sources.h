#pragma once

// What one caching run copies: five lists, each in the order found, from the
// page's live capture or from its HTML.

#include <cstddef>
#include <string>
#include <vector>

#include "browser/site_cache/captured_resources.h"

namespace orvi {

// The most a run fetches of each kind, and the longest asset list.
inline constexpr std::size_t SHEETS_PER_RUN = 60;
inline constexpr std::size_t SCRIPTS_PER_RUN = 40;
inline constexpr std::size_t ASSETS_PER_RUN = 60;
inline constexpr std::size_t MAX_ASSET_URLS = 80;

struct SiteSources {
  std::vector<std::string> inline_css;
  std::vector<std::string> sheet_links;
  std::vector<std::string> inline_js;
  std::vector<std::string> js_links;
  std::vector<std::string> asset_urls;  // at most MAX_ASSET_URLS

  // Whether the page gave anything but assets.
  bool has_page_sources() const;
  // A new URL is appended while fewer than MAX_ASSET_URLS are listed.
  void add_asset_url(const std::string& url);
};

// The lists of a capture, held to what the capture script promises: only
// http and https addresses, at most 25 inline scripts, 50 script links and
// 80 asset URLs. Addresses keep their text as the page wrote it.
SiteSources sources_of_capture(const CapturedDomResources& captured);

}  // namespace orvi
