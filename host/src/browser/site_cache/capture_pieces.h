#pragma once

// PENDING_CSS_CAPTURES: the page captures waiting for their reply, by capture
// id. A page answers in pieces of its reply's JSON text; once every piece has
// come, the joined text goes to the worker that waits for it.

#include <cstddef>
#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace orvi {

// One piece of a reply, from the query of a redevazezir://css-capture address.
struct CapturePiece {
  std::string id;           // empty: the piece is dropped
  std::uint64_t part = 0;   // counted from 0
  std::uint64_t total = 1;  // at least 1
  std::string data;
};

// Form-urlencoded pairs; the last value of a key counts. A `part` that is not
// a number reads as 0; a `total` that is not a number, or 0, as 1.
CapturePiece read_capture_piece(std::string_view query);

// What the host keeps of one capture at most. The page sends a piece of
// 12,000 UTF-16 code units (at most 36,000 bytes as UTF-8) every 10 ms and
// the host waits 4 s, so no reply that could complete needs more than 400
// pieces or 14.4 MB.
struct CaptureBounds {
  // A piece numbered at or beyond this, or announcing more pieces, ends the
  // capture without a reply.
  std::uint64_t max_pieces = 400;
  // So does a reply whose stored pieces add up to more bytes.
  std::size_t max_reply_bytes = std::size_t{16} << 20;
};

class PendingCssCaptures {
 public:
  explicit PendingCssCaptures(CaptureBounds bounds = {}) : bounds_(bounds) {}

  // Starts waiting for capture `id`, sent to the web view `label` (a capture
  // with the same id is replaced). The future gets the joined reply, or
  // breaks when the capture ends without one.
  std::future<std::string> open(const std::string& id, const std::string& label);

  // Ends capture `id` without a reply, if it is still waiting.
  void close(const std::string& id);

  // Keeps one piece that the web view `label` sent (a piece received before
  // under the same number is replaced; the latest `total` counts). Once as
  // many pieces as `total` are stored, sends the pieces 0 to total - 1 joined
  // in order (skipping missing ones) and forgets the capture. A piece for no
  // waiting capture, or from another web view than the one the capture was
  // sent to, changes nothing.
  void add(const std::string& label, CapturePiece piece);

  // The captures waiting for pieces.
  std::size_t size() const;

 private:
  struct Session {
    std::string label;
    std::promise<std::string> sender;
    std::map<std::uint64_t, std::string> parts;
    std::uint64_t total = 1;
    std::size_t bytes = 0;
  };

  static std::string join(const Session& session);

  const CaptureBounds bounds_;
  mutable std::mutex mutex_;
  std::map<std::string, Session, std::less<>> sessions_;
};

}  // namespace orvi
