#pragma once

// PENDING_HL_CHUNKS: the pieces of long bridge requests, kept by request id
// until every piece has come.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace orvi {

// What the host keeps at most, so that no page can grow its memory without
// bound. The highlighter sends pieces of 10,000 UTF-16 code units (at most
// 30,000 bytes as UTF-8) 10 ms apart and gives a request up after 15 s, so it
// never sends more than 1,500 pieces of one request; these bounds leave room
// for that and a loaded machine.
struct ChunkBounds {
  // An incomplete request is dropped this long after its first piece.
  std::chrono::steady_clock::duration lifetime = std::chrono::seconds(30);
  // A `part` or `total` beyond this drops the request.
  std::uint64_t max_pieces = 2000;
  // A request whose pieces add up to more is dropped.
  std::size_t max_message_bytes = std::size_t{32} << 20;
  // Beyond either, the requests whose first piece came earliest are dropped.
  std::size_t max_requests = 16;
  std::size_t max_total_bytes = std::size_t{64} << 20;
};

class PendingHlChunks {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PendingHlChunks(ChunkBounds bounds = {}) : bounds_(bounds) {}

  // Keeps one piece (a later piece with the same number replaces it; the
  // latest `total` counts). Once as many distinct pieces as `total` have come,
  // answers the pieces 0 to total - 1 joined in order and forgets the request.
  std::optional<std::string> add(const std::string& req_id, std::uint64_t part, std::uint64_t total, std::string data,
                                 Clock::time_point now = Clock::now());

  // The requests waiting for pieces.
  std::size_t size() const;

 private:
  struct ChunkBuffer {
    std::map<std::uint64_t, std::string> parts;
    std::uint64_t total = 1;
    std::size_t bytes = 0;
    Clock::time_point first_piece;
    std::uint64_t arrival = 0;  // orders the requests by their first piece
  };
  using Buffers = std::map<std::string, ChunkBuffer, std::less<>>;

  void drop(Buffers::iterator buffer);
  void drop_expired(Clock::time_point now);
  void drop_oldest_beyond_bounds();
  static std::string join(const ChunkBuffer& buffer);

  const ChunkBounds bounds_;
  mutable std::mutex mutex_;
  Buffers buffers_;
  std::size_t total_bytes_ = 0;
  std::uint64_t arrivals_ = 0;
};

}  // namespace orvi
