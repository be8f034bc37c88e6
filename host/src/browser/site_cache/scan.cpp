/*
 * Finds style text and addresses in HTML and CSS by plain text search, without building a parse
 * tree. The searches run on a lowercased copy while the results are cut from the original at the
 * same offsets, so lowercasing must not change the length. Addresses are resolved against a base,
 * kept only when http or https, and listed once in order of first appearance. A construct that is
 * not closed ends the scan, and what was found before it is kept.
 */
#include "browser/site_cache/scan.h"

#include <algorithm>

#include "common/text.h"

namespace orvi {
namespace {

constexpr auto npos = std::string_view::npos;

// The resolved address when it is http or https.
std::optional<std::string> web_address(const Url& base, std::string_view reference) {
  auto url = join_url(base, reference);
  if (!url || !is_web_scheme(url->scheme)) return std::nullopt;
  return std::move(url->href);
}

// Compares the resolved addresses, so two spellings that resolve to the same one count as one.
void append_new(std::vector<std::string>& list, std::string value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(std::move(value));
}

void scan_style_blocks(std::string_view html, std::string_view lower, std::vector<std::string>& out) {
  std::size_t position = 0;
  for (;;) {
    const auto open = lower.find("<style", position);
    if (open == npos) return;
    const auto content = lower.find('>', open);
    if (content == npos) return;
    const auto close = lower.find("</style>", content + 1);
    if (close == npos) return;
    const auto part = trim(html.substr(content + 1, close - content - 1));
    if (!part.empty()) out.emplace_back(part);
    // Continues after the closing tag. In "<style>a{}</style>" the '>' is at 6 and the closing tag
    // at 10, so the block is the 3 bytes from 7 and the next search starts at 18.
    position = close + std::string_view("</style>").size();
  }
}

// The value of the first href= with a quote in a tag, from the input's text.
std::optional<std::string_view> href_value(std::string_view tag, std::string_view lower_tag) {
  // Double quotes are tried over the whole tag before single ones.
  for (const char quote : {'"', '\''}) {
    const std::string marker = std::string("href=") + quote;
    const auto at = lower_tag.find(marker);
    if (at == npos) continue;
    const auto begin = at + marker.size();
    const auto end = lower_tag.find(quote, begin);
    // An opening quote without its partner inside the tag gives no value; the other quote is not
    // tried.
    if (end == npos) return std::nullopt;
    return tag.substr(begin, end - begin);
  }
  return std::nullopt;
}

void scan_link_tags(std::string_view html, std::string_view lower, const Url& page_url, std::vector<std::string>& out) {
  std::size_t position = 0;
  for (;;) {
    const auto open = lower.find("<link", position);
    if (open == npos) return;
    const auto close = lower.find('>', open);
    if (close == npos) return;
    position = close + 1;
    const auto lower_tag = lower.substr(open, close + 1 - open);
    // The word may stand anywhere in the tag, so attribute order does not matter and "alternate
    // stylesheet" counts too.
    if (lower_tag.find("stylesheet") == npos) continue;
    const auto value = href_value(html.substr(open, close + 1 - open), lower_tag);
    if (!value) continue;
    // Markup writes "&" in an address as "&amp;": "a.css?x=1&amp;y=2" has to become
    // "a.css?x=1&y=2" before it is resolved.
    if (auto url = web_address(page_url, replace_all(trim(*value), "&amp;", "&"))) append_new(out, std::move(*url));
  }
}

std::string_view trim_char(std::string_view text, char c) {
  while (!text.empty() && text.front() == c) text.remove_prefix(1);
  while (!text.empty() && text.back() == c) text.remove_suffix(1);
  return text;
}

}  // namespace

HtmlCssSources extract_html_css_sources(std::string_view html, const Url& page_url) {
  const std::string lower = ascii_lowercase(html);
  HtmlCssSources sources;
  scan_style_blocks(html, lower, sources.inline_css);
  scan_link_tags(html, lower, page_url, sources.sheet_links);
  return sources;
}

std::vector<std::string> extract_css_asset_urls(std::string_view css, const Url& base) {
  const std::string lower = ascii_lowercase(css);
  std::vector<std::string> urls;
  std::size_t position = 0;
  for (;;) {
    const auto open = lower.find("url(", position);
    if (open == npos) break;
    const auto begin = open + 4;
    const auto close = lower.find(')', begin);
    if (close == npos) break;
    position = close + 1;
    // Blanks go first so that the quotes are outermost, then the quotes, then blanks inside them:
    // "( ' a.png ' )" yields a.png.
    const auto reference = trim(trim_char(trim_char(trim(css.substr(begin, close - begin)), '"'), '\''));
    if (reference.empty()) continue;
    // These carry or name their content themselves; skipping them here spares resolving a possibly
    // very long data address.
    if (reference.size() >= 5 && (reference.starts_with("data:") || reference.starts_with("blob:"))) continue;
    if (auto url = web_address(base, reference)) append_new(urls, std::move(*url));
  }
  return urls;
}

}  // namespace orvi
