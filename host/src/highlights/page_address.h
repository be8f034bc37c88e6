#pragma once

// The address a page's highlights belong to: the document's, without its
// fragment. A link within the page (a table of contents, "#top") only moves
// to another place in the same page, which keeps its highlights; the
// highlighter's page script draws the same line (page_address.js).

#include <string>
#include <string_view>

namespace orvi {

inline std::string page_address(std::string_view address) { return std::string(address.substr(0, address.find('#'))); }

}  // namespace orvi
