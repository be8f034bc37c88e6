/*
 * Turns a page's capture into the lists a caching run works from, dropping entries that are no web
 * address and cutting lists to their bounds. The asset list can grow afterwards, through an adder
 * that refuses repeats and stops at its limit.
 */
#include "browser/site_cache/site_sources.h"

#include <algorithm>
#include <cstddef>

#include "common/text.h"
#include "common/url.h"

namespace orvi {
namespace {

std::vector<std::string> web_addresses(const std::vector<std::string>& texts, std::size_t most) {
  std::vector<std::string> kept;
  for (const auto& text : texts) {
    // Only kept entries count towards `most`: with a limit of 2, one unusable text followed by two
    // web addresses still yields both addresses.
    if (kept.size() == most) break;
    if (is_web_address(text)) kept.push_back(text);
  }
  return kept;
}

}  // namespace

bool SiteSources::has_page_sources() const {
  return !inline_css.empty() || !sheet_links.empty() || !inline_js.empty() || !js_links.empty();
}

void SiteSources::add_asset_url(const std::string& url) {
  if (asset_urls.size() >= MAX_ASSET_URLS) return;
  if (std::find(asset_urls.begin(), asset_urls.end(), url) == asset_urls.end()) asset_urls.push_back(url);
}

SiteSources sources_of_capture(const CapturedDomResources& captured) {
  SiteSources sources;
  // Trimming only decides whether there is any CSS; the text itself is kept untrimmed.
  if (!trim(captured.inline_css).empty()) sources.inline_css.push_back(captured.inline_css);
  // The list's own length as the limit means that no link is cut off.
  sources.sheet_links = web_addresses(captured.links, captured.links.size());
  const auto inline_count = std::min(captured.inline_js.size(), CAPTURE_MAX_INLINE_SCRIPTS);
  sources.inline_js.assign(captured.inline_js.begin(),
                           captured.inline_js.begin() + static_cast<std::ptrdiff_t>(inline_count));
  sources.js_links = web_addresses(captured.js_links, CAPTURE_MAX_SCRIPT_LINKS);
  sources.asset_urls = web_addresses(captured.asset_urls, CAPTURE_MAX_ASSET_URLS);
  return sources;
}

}  // namespace orvi
