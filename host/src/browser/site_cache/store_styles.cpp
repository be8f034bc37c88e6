#include "browser/site_cache/site_run.h"

#include <glib.h>

#include <algorithm>
#include <optional>

#include "browser/site_cache/asset_types.h"
#include "browser/site_cache/css_imports.h"
#include "browser/site_cache/own_content.h"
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

// A sheet as the store takes it, linked or imported alike: storable, served
// as a style sheet, and not blank. Its base is where it came from after
// redirects, as the engine takes it.
std::optional<ImportedSheet> fetch_sheet(SiteRun& run, const std::string& address) {
  auto response = run.fetches.get(address, SHEET_BODY_LIMIT);
  if (!response || !storable_response(*response, address) || !is_style_sheet_mime(response_mime(*response))) {
    return std::nullopt;
  }
  auto body = body_text(*response);
  if (!body || trim(*body).empty()) return std::nullopt;
  auto base = parse_url(response->final_url);
  if (!base) base = parse_url(address);
  if (!base) return std::nullopt;
  return ImportedSheet{std::move(*body), std::move(*base)};
}

// The sheets that stored sources import, fetched within what the run's sheet
// links leave of its sheet requests.
class SheetImports {
 public:
  SheetImports(SiteRun& run, std::size_t requests_left)
      : requests_left_(requests_left),
        fetch_{
            .ahead =
                [&run](const std::vector<std::string>& addresses) { run.fetches.queue(addresses, SHEET_BODY_LIMIT); },
            .get = [&run](const std::string& address) { return fetch_sheet(run, address); }} {}

  // A source as styles.css holds it. No line of it may look like a sheet's
  // marker, or the file could no longer be split into sheets when read back.
  std::string written_in(std::string_view css, const Url& base, const std::optional<std::string>& sheet_address,
                         ImportsAt where) {
    return without_sheet_like_lines(inline_css_imports(css, base, sheet_address, where, fetch_, requests_left_));
  }

 private:
  std::size_t requests_left_;
  ImportFetch fetch_;
};

// styles.css, its index and the copy in css_cache.
Status write_styles(const SiteRun& run, const std::filesystem::path& styles_file, const std::string& css,
                    const CssIndex& index) {
  if (auto written = replace_file_contents(styles_file, css); !written) {
    return error("Failed to write CSS cache: " + written.error());
  }
  (void)write_css_index(run.folder / CSS_INDEX_FILE, index);
  auto css_cache = css_cache_dir(run.app);
  if (!css_cache) return Error{css_cache.error()};
  // A second copy, read only when styles.css is gone: not waited on either.
  if (auto copy = css_cache_copy(*css_cache, run.key)) (void)write_stored_file(*copy, css);
  return {};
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
  SheetImports imports(run, SHEETS_PER_RUN - std::min(sheets_to_fetch(run).size(), SHEETS_PER_RUN));

  for (const auto& part : run.sources.inline_css) {
    const auto trimmed = trim(part);
    if (trimmed.empty()) continue;
    const std::string label = "inline:" + fnv1a_hex(trimmed);
    if (!listed(index, label)) {
      index.push_back(label);
      // Several style elements may stand joined in one part, each of which
      // may have begun with imports.
      const std::string written = imports.written_in(trimmed, run.page, std::nullopt, ImportsAt::top_level);
      css.append("\n").append(written).append("\n");
      appended = true;
      add_asset_urls(run, written, run.page);
    } else {
      add_asset_urls(run, trimmed, run.page);
    }
  }

  const auto sheets = std::min(run.sources.sheet_links.size(), SHEETS_PER_RUN);
  for (std::size_t i = 0; i < sheets; ++i) {
    const std::string link = run.sources.sheet_links[i];
    if (listed(index, link)) continue;
    auto sheet = fetch_sheet(run, link);
    if (!sheet) continue;
    index.push_back(link);
    const std::string written = imports.written_in(sheet->text, sheet->address, link, ImportsAt::sheet_start);
    css.append("\n/* ").append(link).append(" */\n").append(written).append("\n");
    appended = true;
    add_asset_urls(run, written, sheet->address);
  }

  if (!appended && index.empty()) return index;
  Status stored;
  run.removals.store_unless_removed([&] { stored = write_styles(run, styles_file, css, index); });
  if (!stored) return Error{stored.error()};
  return index;
}

}  // namespace orvi
