#pragma once

// Style sheets that pull others in with @import. A stored sheet is applied
// from a style element of its own, behind other sheets, where an @import
// counts for nothing (it must come before every other rule), and the sheets
// it names are not in the store: so the sheets it imports are written into
// it, each in place of its @import and under the same conditions.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/url.h"

namespace orvi {

struct CssImport {
  std::size_t begin = 0;  // at the "@"
  std::size_t end = 0;    // past the ";", or the end of the text
  std::string address;    // as written, escapes undone
  // "layer" alone gives an empty name; none when the rule has no layer.
  std::optional<std::string> layer;
  std::string supports;  // the condition inside supports(...), or empty
  std::string media;     // the media query list, or empty
};

enum class ImportsAt {
  // Where CSS honours them: before any rule but @charset and @layer
  // statements. A fetched sheet's.
  sheet_start,
  // Anywhere outside a block: an inline part may join several style
  // elements, each of which began with its own.
  top_level,
};

// The @import rules of a sheet, in order. Rules inside comments, strings and
// blocks are none, and neither is a malformed one.
std::vector<CssImport> find_css_imports(std::string_view css, ImportsAt where);

struct ImportedSheet {
  std::string text;
  Url address;  // where it came from, after redirects: its base
};

struct ImportFetch {
  // Sends these requests ahead, in this order: each will be asked for.
  std::function<void(const std::vector<std::string>&)> ahead;
  // The sheet at an address; none when it cannot be had or holds nothing.
  std::function<std::optional<ImportedSheet>(const std::string&)> get;
};

// Writes a sheet out for the store: every @import it holds (at `where`)
// whose sheet can be had is replaced by that sheet, its own imports written
// in likewise, wrapped in @media, @supports and @layer blocks as the rule
// asked; and every relative url(...) reference of each sheet is resolved
// against that sheet's own address (absolute_css_urls).
//
// Only sheets of the origin of `base` are written in: the text is given back
// to pages of that origin as their own, so another origin's @import stays an
// @import, as one that failed does.
//
// Each address is imported once: `sheet_address` (the sheet's own, when it
// has one) and every sheet imported before are not imported again, which
// also ends cycles. At most `requests_left` sheets are asked for, counted
// down; an @import that is not written in stays as it was, with its address
// made absolute.
std::string inline_css_imports(std::string_view css, const Url& base, const std::optional<std::string>& sheet_address,
                               ImportsAt where, const ImportFetch& fetch, std::size_t& requests_left);

}  // namespace orvi
