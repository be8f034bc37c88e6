/*
 * Turns the decoded query into typed fields, giving a default to each one that is absent or
 * unreadable.
 */
#include "highlights/bridge_query.h"

#include <algorithm>
#include <charconv>

#include "common/form_query.h"

namespace orvi {

std::optional<std::uint64_t> parse_piece_number(std::string_view text) {
  // from_chars takes no plus sign itself, so "+5" reads as 5 while "++5" still fails.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit and would read "12x" as 12, hence the test of `end`.
  if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

BridgeQuery read_bridge_query(std::string_view query) {
  const QueryPairs pairs = decode_form_query(query);
  BridgeQuery read;
  read.req_id = last_value(pairs, "reqId").value_or("");
  read.data = last_value(pairs, "data").value_or("");
  read.part = parse_piece_number(last_value(pairs, "part").value_or("")).value_or(0);
  read.total = std::max<std::uint64_t>(parse_piece_number(last_value(pairs, "total").value_or("")).value_or(1), 1);
  return read;
}

}  // namespace orvi
