#pragma once

// The query of a highlights bridge address, as the highlighter writes it:
// redevazezir://hl?reqId=...&data=... for a whole request,
// redevazezir://hl-chunk?reqId=...&part=...&total=...&data=... for a piece.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvi {

struct BridgeQuery {
  std::string req_id;       // empty: the message is dropped unanswered
  std::string data;         // the request JSON, or one piece of it
  std::uint64_t part = 0;   // the piece's number, from 0
  std::uint64_t total = 1;  // how many pieces the request has; at least 1
};

// Form-urlencoded pairs; the last value of a key counts. A `part` that is not
// a number reads as 0; a `total` that is not a number, or 0, as 1.
BridgeQuery read_bridge_query(std::string_view query);

// Decimal digits with at most one leading "+", within 64 bits; none otherwise.
std::optional<std::uint64_t> parse_piece_number(std::string_view text);

}  // namespace orvi
