#pragma once

#include <string>

#include "common/json.h"

namespace orvi {

// A value written into the source of a page script: compact JSON, which is a
// JavaScript expression, with invalid UTF-8 replaced and the line separators
// U+2028 and U+2029 escaped for parsers that end a string literal there. Page
// texts reach scripts only this way, never spliced in as raw text.
std::string js_literal(const Json& value);

}  // namespace orvi
