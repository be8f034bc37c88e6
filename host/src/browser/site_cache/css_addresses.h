#pragma once

// A stored style sheet is applied from a style element of the page, where a
// relative address would resolve against the page's address. Written out
// absolute, each keeps pointing where it did from the sheet's own address.

#include <optional>
#include <string>
#include <string_view>

#include "common/url.h"

namespace orvi {

// `css` with every relative url(...) reference, and the address of every
// @import written as a string, resolved against `base` and written as an
// absolute quoted address. Absolute addresses (data: ones too), references
// to a fragment of the document ("#id"), and what does not resolve to an
// http or https address stay as written, as do comments and strings.
std::string absolute_css_urls(std::string_view css, const Url& base);

// What a relative reference found in CSS resolves to against `base`: an http
// or https address. None for an absolute or fragment-only reference, or one
// that does not resolve.
std::optional<std::string> resolved_css_reference(const Url& base, std::string_view reference);

}  // namespace orvi
