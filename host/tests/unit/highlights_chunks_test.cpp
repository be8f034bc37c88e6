/*
 * Checks the two steps that turn bridge queries into whole requests: read_bridge_query decodes the
 * form fields and piece numbers, and PendingHlChunks gathers pieces by request id. Its add answers
 * nothing while pieces are outstanding and the joined data with the piece that completes them,
 * after which the id is forgotten. The test of the bounds passes its own points in time, so expiry
 * needs no waiting.
 */
#include <gtest/gtest.h>

#include "highlights/bridge_query.h"
#include "highlights/pending_chunks.h"

namespace orvi {
namespace {

using namespace std::chrono_literals;
using Clock = PendingHlChunks::Clock;

TEST(BridgeQuery, DecodesTheFormAndReadsPieceNumbersStrictly) {
  // The later reqId wins. In the data "+" is a space and "%2B" a plus, so "1+2%2B3" reads "1 2+3";
  // the part "%2B7" reaches the number reader as "+7" and gives 7.
  const BridgeQuery read = read_bridge_query("reqId=a&data=1+2%2B3&reqId=b&part=%2B7&total=9&other=x");
  EXPECT_EQ(read.req_id, "b");
  EXPECT_EQ(read.data, "1 2+3");
  EXPECT_EQ(read.part, 7u);
  EXPECT_EQ(read.total, 9u);

  const BridgeQuery empty = read_bridge_query("reqId=");
  EXPECT_EQ(empty.req_id, "");
  EXPECT_EQ(empty.data, "");
  // Without numbers a query is part 0 of 1, which is a whole request.
  EXPECT_EQ(empty.part, 0u);
  EXPECT_EQ(empty.total, 1u);

  // One leading plus is allowed. The largest 64-bit value is read, and one more gives no number
  // instead of wrapping round to 0.
  const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> numbers = {
      {"0", 0},
      {"12", 12},
      {"+3", 3},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", {}},
      {"", {}},
      {"+", {}},
      {"-1", {}},
      {"++1", {}},
      {"1 ", {}},
      {" 1", {}},
      {"1e3", {}},
      {"0x1", {}},
  };
  for (const auto& [text, value] : numbers) EXPECT_EQ(parse_piece_number(text), value) << text;
  EXPECT_EQ(read_bridge_query("part=x&total=0").part, 0u);
  // A total of 0 becomes 1, as does an unreadable one.
  EXPECT_EQ(read_bridge_query("part=x&total=0").total, 1u);
  EXPECT_EQ(read_bridge_query("total=-2").total, 1u);
}

// One piece as the page sends it: request id, part, total, data.
struct Piece {
  std::string req_id;
  std::uint64_t part;
  std::uint64_t total;
  std::string data;
};

TEST(PendingHlChunks, JoinsDistinctPiecesInOrderOnceTheLatestTotalIsReached) {
  struct Case {
    std::string name;
    std::vector<Piece> pieces;
    std::vector<std::optional<std::string>> answers;  // after each piece
  };
  // Completion depends on how many distinct parts are held, not on which: parts 0 and 5 of 2 make
  // two, but only part 0 is below the total, so "A" comes out. Likewise parts 2, 0 and 7 of 3 give
  // "AC", with part 1 simply absent.
  const std::vector<Case> cases = {
      {"in reverse order", {{"r", 1, 2, "B"}, {"r", 0, 2, "A"}}, {{}, "AB"}},
      {"a piece again replaces it",
       {{"r", 0, 3, "a"}, {"r", 0, 3, "A"}, {"r", 2, 3, "C"}, {"r", 1, 3, "B"}},
       {{}, {}, {}, "ABC"}},
      {"a single piece is whole", {{"r", 0, 1, "{}"}}, {"{}"}},
      {"pieces beyond the total count, but are left out", {{"r", 0, 2, "A"}, {"r", 5, 2, "F"}}, {{}, "A"}},
      {"a later total changes the count", {{"r", 0, 3, "A"}, {"r", 1, 2, "B"}}, {{}, "AB"}},
      {"a missing number adds nothing", {{"r", 2, 3, "C"}, {"r", 0, 3, "A"}, {"r", 7, 3, "x"}}, {{}, {}, "AC"}},
      {"ids are apart", {{"a", 0, 2, "A"}, {"b", 1, 2, "Y"}, {"b", 0, 2, "X"}, {"a", 1, 2, "B"}}, {{}, {}, "XY", "AB"}},
      {"a completed id starts afresh", {{"r", 0, 1, "one"}, {"r", 1, 2, "B"}, {"r", 0, 2, "A"}}, {"one", {}, "AB"}},
  };
  for (const auto& c : cases) {
    PendingHlChunks pending;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      const auto& p = c.pieces[i];
      EXPECT_EQ(pending.add(p.req_id, p.part, p.total, p.data), c.answers[i]) << c.name << ", piece " << i;
    }
    EXPECT_EQ(pending.size(), 0u) << c.name;
  }
}

TEST(PendingHlChunks, NoPageGrowsItBeyondItsBounds) {
  // In order: the lifetime, then the pieces and bytes allowed for one request, then the requests
  // and bytes kept altogether.
  const ChunkBounds bounds{10s, 4, 10, 3, 20};
  const auto start = Clock::now();
  {
    SCOPED_TRACE("an incomplete request ends after its lifetime, counted from its first piece");
    PendingHlChunks pending(bounds);
    EXPECT_FALSE(pending.add("late", 0, 2, "A", start));
    EXPECT_FALSE(pending.add("other", 0, 2, "A", start + 9s));
    // Exactly 10 s is still in time; 11 s, below, is not.
    EXPECT_EQ(pending.add("late", 1, 2, "B", start + 10s), "AB");
    EXPECT_FALSE(pending.add("gone", 0, 2, "A", start));
    EXPECT_FALSE(pending.add("gone", 1, 2, "B", start + 11s));  // a new request, with this piece alone
    EXPECT_EQ(pending.add("gone", 0, 2, "A", start + 11s), "AB");
  }
  {
    SCOPED_TRACE("too many pieces, or too many bytes, drop the request");
    PendingHlChunks pending(bounds);
    EXPECT_FALSE(pending.add("r", 0, 5, "A", start));
    EXPECT_FALSE(pending.add("r", 1, 2, "B", start));
    // Part 4 is past the four allowed, numbered 0 to 3, and takes the waiting "B" down with it.
    EXPECT_FALSE(pending.add("r", 4, 2, "C", start));
    EXPECT_EQ(pending.size(), 0u);
    EXPECT_FALSE(pending.add("r", 0, 3, "123456", start));
    // 6 + 5 = 11 bytes, one over the limit of 10.
    EXPECT_FALSE(pending.add("r", 1, 3, "12345", start));
    EXPECT_EQ(pending.size(), 0u);
    EXPECT_FALSE(pending.add("r", 2, 3, "12345678901", start));
    EXPECT_EQ(pending.size(), 0u);
  }
  {
    SCOPED_TRACE("beyond the requests or the bytes kept, the earliest requests go");
    PendingHlChunks pending(bounds);
    for (const auto* id : {"1", "2", "3", "4"}) EXPECT_FALSE(pending.add(id, 0, 2, id, start));
    EXPECT_EQ(pending.size(), 3u);
    EXPECT_FALSE(pending.add("1", 1, 2, "x", start));  // "1" went: this piece begins it again
    EXPECT_EQ(pending.add("4", 1, 2, "x", start), "4x");
    EXPECT_FALSE(pending.add("big", 0, 2, "0123456789", start));
    // Held now are "3", "1" and "big", so a fourth request pushes out "3". The bytes are then 1 +
    // 10 + 10 = 21, over 20, so "1" goes as well.
    EXPECT_FALSE(pending.add("big2", 0, 2, "0123456789", start));
    EXPECT_EQ(pending.size(), 2u);  // "3", then "1" went, for the count and then the bytes
    // An empty piece still counts towards the total.
    EXPECT_EQ(pending.add("big", 1, 2, "", start), "0123456789");
  }
}

}  // namespace
}  // namespace orvi
