/*
 * Gathers the numbered pieces of a request in whatever order they come and returns the joined text
 * from the add call that completes it. Both public methods take the mutex, and the private helpers
 * expect add to hold it already. total_bytes_ must stay the sum of the buffers' bytes, so requests
 * are removed through drop, which corrects it.
 */
#include "highlights/pending_chunks.h"

#include <algorithm>

namespace orvi {

std::optional<std::string> PendingHlChunks::add(const std::string& req_id, std::uint64_t part, std::uint64_t total,
                                                std::string data, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  // Expiry has no timer and happens only here. It precedes the lookup, so a late piece of an
  // expired request starts a new buffer and `found` cannot dangle.
  drop_expired(now);
  auto found = buffers_.find(req_id);
  // Parts count from 0, so with a limit of 2000 part 1999 and total 2000 still pass.
  if (part >= bounds_.max_pieces || total > bounds_.max_pieces || data.size() > bounds_.max_message_bytes) {
    if (found != buffers_.end()) drop(found);
    return std::nullopt;
  }
  if (found == buffers_.end()) {
    found = buffers_.emplace(req_id, ChunkBuffer{{}, 1, 0, now, arrivals_++}).first;
  }
  ChunkBuffer& buffer = found->second;
  buffer.total = total;
  std::string& stored = buffer.parts[part];
  // Takes off what a replaced piece counted, 0 for a new one. The sizes must be settled before the
  // move empties `data`.
  buffer.bytes -= stored.size();
  total_bytes_ -= stored.size();
  buffer.bytes += data.size();
  total_bytes_ += data.size();
  stored = std::move(data);
  if (buffer.bytes > bounds_.max_message_bytes) {
    drop(found);
    return std::nullopt;
  }
  if (buffer.parts.size() >= buffer.total) {
    std::string message = join(buffer);
    drop(found);
    return message;
  }
  // May erase the very request just added to, so `buffer` must not be used after this.
  drop_oldest_beyond_bounds();
  return std::nullopt;
}

std::size_t PendingHlChunks::size() const {
  const std::lock_guard lock(mutex_);
  return buffers_.size();
}

void PendingHlChunks::drop(Buffers::iterator buffer) {
  total_bytes_ -= buffer->second.bytes;
  buffers_.erase(buffer);
}

void PendingHlChunks::drop_expired(Clock::time_point now) {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    // Taken before drop, which invalidates `it` but no other iterator of the map.
    auto next = std::next(it);
    if (now - it->second.first_piece > bounds_.lifetime) drop(it);
    it = next;
  }
}

void PendingHlChunks::drop_oldest_beyond_bounds() {
  while (buffers_.size() > bounds_.max_requests || total_bytes_ > bounds_.max_total_bytes) {
    auto oldest = std::min_element(buffers_.begin(), buffers_.end(),
                                   [](const auto& a, const auto& b) { return a.second.arrival < b.second.arrival; });
    drop(oldest);
  }
}

std::string PendingHlChunks::join(const ChunkBuffer& buffer) {
  std::string message;
  message.reserve(buffer.bytes);
  // Pieces numbered `total` or higher counted towards completion but are not
  // part of the message.
  for (auto it = buffer.parts.begin(); it != buffer.parts.end() && it->first < buffer.total; ++it) {
    message += it->second;
  }
  return message;
}

}  // namespace orvi
