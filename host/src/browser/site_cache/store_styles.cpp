#include "browser/site_cache/site_run.h"

#include <glib.h>

#include <algorithm>

#include "browser/site_cache/asset_types.h"
#include "browser/site_cache/scan.h"
#include "browser/site_cache/store.h"
#include "common/atomic_file.h"
#include "common/text.h"

namespace orvi {
namespace {

std::string header_line(const std::string& key) { return "/* Orvi Browser cached CSS for " + key + " */\n"; }

bool listed(const CssIndex& index, const std::string& source) {
  return std::find(index.begin(), index.end(), source) != index.end();
}

void add_asset_urls(SiteRun& run, std::string_view css, const Url& base) {
  for (const auto& url : extract_css_asset_urls(css, base)) run.sources.add_asset_url(url);
}

// styles.css as text; a missing, unreadable or non-UTF-8 file is none.
std::string stored_css(const std::filesystem::path& file) {
  auto text = read_stored_file(file);
  if (!text || !g_utf8_validate(text->data(), static_cast<gssize>(text->size()), nullptr)) return {};
  return std::move(*text);
}

}  // namespace

std::vector<std::string> sheets_to_fetch(const SiteRun& run) {
  const CssIndex index = read_css_index(run.folder / CSS_INDEX_FILE);
  return first_not_stored(run.sources.sheet_links, SHEETS_PER_RUN,
                          [&](const std::string& link) { return listed(index, link); });
}

Result<CssIndex> store_styles(SiteRun& run) {
  const auto styles_file = run.folder / STYLES_FILE;
  std::string css = stored_css(styles_file);
  if (trim(css).empty()) css = header_line(run.key);
  const auto index_file = run.folder / CSS_INDEX_FILE;
  CssIndex index = read_css_index(index_file);
  bool appended = false;

  for (const auto& part : run.sources.inline_css) {
    const auto trimmed = trim(part);
    if (trimmed.empty()) continue;
    const std::string label = "inline:" + fnv1a_hex(trimmed);
    if (!listed(index, label)) {
      index.push_back(label);
      css.append("\n").append(trimmed).append("\n");
      appended = true;
    }
    add_asset_urls(run, trimmed, run.page);
  }

  const auto sheets = std::min(run.sources.sheet_links.size(), SHEETS_PER_RUN);
  for (std::size_t i = 0; i < sheets; ++i) {
    const std::string link = run.sources.sheet_links[i];
    if (listed(index, link)) continue;
    auto response = run.fetches.get(link, SHEET_BODY_LIMIT);
    if (!response || !storable_response(*response, link) || !is_style_sheet_mime(response_mime(*response))) continue;
    auto body = body_text(*response);
    if (!body || trim(*body).empty()) continue;
    index.push_back(link);
    css.append("\n/* ").append(link).append(" */\n").append(*body).append("\n");
    appended = true;
    if (auto base = parse_url(link)) add_asset_urls(run, *body, *base);
  }

  if (!appended && index.empty()) return index;
  if (auto written = replace_file_contents(styles_file, css); !written) {
    return error("Failed to write CSS cache: " + written.error());
  }
  (void)write_css_index(index_file, index);
  auto css_cache = css_cache_dir(run.app);
  if (!css_cache) return Error{css_cache.error()};
  // A second copy, read only when styles.css is gone: not waited on either.
  if (auto copy = css_cache_copy(*css_cache, run.key)) (void)write_stored_file(*copy, css);
  return index;
}

}  // namespace orvi
