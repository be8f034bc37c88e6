#include "browser/site_cache/own_content.h"

#include <cstddef>
#include <vector>

#include "common/text.h"
#include "common/url.h"

namespace orvi {
namespace {

constexpr std::string_view HEADER_START = "/* Orvi Browser cached CSS for ";

// Where a sheet block starts, and whether it may be given.
struct SheetBlock {
  std::size_t at;
  bool own;
};

// Whether a line that starts at `at` looks like a sheet block's first one.
bool sheet_like_line_at(std::string_view css, std::size_t at) {
  for (std::string_view start : {"/* http://", "/* https://"}) {
    if (ascii_lowercase(css.substr(at, start.size())) == start) return true;
  }
  return false;
}

// Every sheet block begins with a line like this one; so may a line of any
// block's text written before such lines were kept out of it.
std::size_t sheet_like_lines(std::string_view css) {
  std::size_t count = 0;
  for (auto at = css.find('\n'); at != std::string_view::npos; at = css.find('\n', at + 1)) {
    if (sheet_like_line_at(css, at + 1)) ++count;
  }
  return count;
}

}  // namespace

std::string without_sheet_like_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A blank before a comment changes nothing the engine reads.
    if ((i == 0 || text[i - 1] == '\n') && sheet_like_line_at(text, i)) out.push_back(' ');
    out.push_back(text[i]);
  }
  return out;
}

bool has_origin(std::string_view url, std::string_view origin) {
  auto parsed = parse_url(url);
  if (!parsed) return false;
  auto own = url_origin(*parsed);
  return own && *own == origin;
}

std::string own_styles(std::string_view css, const CssIndex& index, std::string_view origin) {
  std::vector<SheetBlock> sheets;
  std::size_t after = 0;
  for (const auto& source : index) {
    if (source.starts_with("inline:")) continue;
    const std::string marker = "\n/* " + source + " */\n";
    const auto at = css.find(marker);
    if (at == std::string_view::npos || at < after || css.find(marker, at + 1) != std::string_view::npos) return {};
    sheets.push_back({at, has_origin(source, origin)});
    after = at + marker.size();
  }
  if (sheet_like_lines(css) != sheets.size()) return {};

  std::string own;
  bool kept = false;
  const auto keep = [&](std::size_t from, std::size_t to, std::size_t content_from) {
    own.append(css.substr(from, to - from));
    kept = kept || (content_from < to && !trim(css.substr(content_from, to - content_from)).empty());
  };
  // Before the first sheet block: the header line, which alone is nothing
  // worth giving, and inline blocks.
  const std::size_t first_end = sheets.empty() ? css.size() : sheets.front().at;
  const std::size_t header_end = css.starts_with(HEADER_START) ? css.find('\n') : std::string_view::npos;
  keep(0, first_end, header_end == std::string_view::npos ? 0 : header_end + 1);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::size_t end = i + 1 < sheets.size() ? sheets[i + 1].at : css.size();
    if (sheets[i].own) keep(sheets[i].at, end, sheets[i].at);
  }
  return kept ? own : std::string();
}

}  // namespace orvi
