#pragma once

// What of a site's cache a page may be given back. A page may read what its
// own requests would give it: the resources of its own origin. What came
// from another origin (a sheet, script or image another host served) is
// never handed to it as text or data it can read; it stays on disk.

#include <string>
#include <string_view>

#include "browser/site_cache/index.h"

namespace orvi {

// Whether `url` parses and has the origin `origin` ("scheme://host[:port]").
bool has_origin(std::string_view url, std::string_view origin);

// The blocks of styles.css (`css`) that a page of `origin` may be given: the
// header, the inline style blocks and the blocks of sheets of that origin, in
// file order. The file is split by the sheet
// markers the index names; when that cannot be done for certain (a marker
// missing, repeated or out of order, or a sheet block the index does not
// list) nothing is given. An inline block that follows another origin's
// sheet cannot be told from that sheet's end and goes with it. Empty when
// nothing is given.
std::string own_styles(std::string_view css, const CssIndex& index, std::string_view origin);

// `text` with a blank put before each line that starts like a sheet block's
// marker line ("/* http://" or "/* https://", in any case), so that what a
// sheet holds can stand in styles.css without being taken for the start of
// another sheet's block. The text's start counts as a line start: it is
// written after one.
std::string without_sheet_like_lines(std::string_view text);

}  // namespace orvi
