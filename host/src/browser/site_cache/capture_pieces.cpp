/*
 * Collects the numbered pieces of each reply in a session and fulfils its promise when enough have
 * come. A session must be opened before its first piece is added, and it leaves the map when it
 * completes, exceeds a bound or is closed. One mutex guards the map, which the waiting worker and
 * the main thread both change.
 */
#include "browser/site_cache/capture_pieces.h"

#include <algorithm>

#include "common/form_query.h"
#include "highlights/bridge_query.h"

namespace orvi {

CapturePiece read_capture_piece(std::string_view query) {
  const QueryPairs pairs = decode_form_query(query);
  CapturePiece piece;
  piece.id = last_value(pairs, "id").value_or("");
  piece.part = parse_piece_number(last_value(pairs, "part").value_or("")).value_or(0);
  piece.total = std::max<std::uint64_t>(parse_piece_number(last_value(pairs, "total").value_or("")).value_or(1), 1);
  piece.data = last_value(pairs, "data").value_or("");
  return piece;
}

std::future<std::string> PendingCssCaptures::open(const std::string& id, const std::string& label) {
  Session session;
  session.label = label;
  // Taken before the session moves into the map; the future stays tied to the promise through the
  // move.
  auto reply = session.sender.get_future();
  const std::lock_guard lock(mutex_);
  // Replacing a session destroys its promise, so a waiter on the old one gets a broken promise.
  sessions_.insert_or_assign(id, std::move(session));
  return reply;
}

void PendingCssCaptures::close(const std::string& id) {
  const std::lock_guard lock(mutex_);
  sessions_.erase(id);
}

void PendingCssCaptures::add(const std::string& label, CapturePiece piece) {
  const std::lock_guard lock(mutex_);
  auto found = sessions_.find(piece.id);
  if (found == sessions_.end() || found->second.label != label) return;
  Session& session = found->second;
  // Parts count from 0, so with a bound of 400 the highest part is 399 while total may be 400.
  if (piece.part >= bounds_.max_pieces || piece.total > bounds_.max_pieces) {
    sessions_.erase(found);
    return;
  }
  auto stored = session.parts.try_emplace(piece.part).first;
  // A new part is empty and subtracts 0; a 100-byte part sent again with 40 bytes lowers the sum
  // by 60.
  session.bytes -= stored->second.size();
  session.bytes += piece.data.size();
  stored->second = std::move(piece.data);
  if (session.bytes > bounds_.max_reply_bytes) {
    sessions_.erase(found);
    return;
  }
  session.total = piece.total;
  if (session.parts.size() < session.total) return;
  // The waiter may have gone already; the reply then goes nowhere.
  session.sender.set_value(join(session));
  sessions_.erase(found);
}

std::size_t PendingCssCaptures::size() const {
  const std::lock_guard lock(mutex_);
  return sessions_.size();
}

std::string PendingCssCaptures::join(const Session& session) {
  std::string joined;
  for (std::uint64_t part = 0; part < session.total; ++part) {
    auto piece = session.parts.find(part);
    if (piece != session.parts.end()) joined += piece->second;
  }
  return joined;
}

}  // namespace orvi
