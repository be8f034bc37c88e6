#pragma once

// Query texts in application/x-www-form-urlencoded form, as pages write them
// with URLSearchParams.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvi {

// The decoded (name, value) pairs, in the order the query lists them.
using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// Splits on "&" (empty pieces skipped) and at each piece's first "="; "+" is a
// space, "%XX" a byte, and the bytes are read as UTF-8 with every invalid
// sequence replaced by U+FFFD.
QueryPairs decode_form_query(std::string_view query);

// The pairs as a query (without "?"): "=" between name and value, "&"
// between pairs; a blank becomes "+" and every byte but ASCII letters,
// digits and "*-._" is percent-encoded.
std::string encode_form_query(const QueryPairs& pairs);

// The value of the first pair with this exact name.
std::optional<std::string> first_value(const QueryPairs& pairs, std::string_view name);
// The value of the last pair with this exact name.
std::optional<std::string> last_value(const QueryPairs& pairs, std::string_view name);

}  // namespace orvi
