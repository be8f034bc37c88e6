#pragma once

// Two small text scanners that find what a page or a style sheet refers to.
// Neither parses HTML or CSS: both look for fixed markers in any letter case
// and resolve what they find as a browser resolves a link. Both pass over the
// text once, and no input makes them fail: what cannot be used is left out.

#include <string>
#include <string_view>
#include <vector>

#include "common/url.h"

namespace orvi {

struct HtmlCssSources {
  std::vector<std::string> inline_css;   // trimmed <style> contents, repeats kept
  std::vector<std::string> sheet_links;  // http(s) URLs of stylesheet links, no repeats
};

// The style blocks and linked style sheets of a page's HTML; links are
// resolved against the page's address.
HtmlCssSources extract_html_css_sources(std::string_view html, const Url& page_url);

// The http(s) addresses of a CSS text's url(...) references, resolved against
// `base`, without repeats; data: and blob: references are left out.
std::vector<std::string> extract_css_asset_urls(std::string_view css, const Url& base);

}  // namespace orvi
