/*
 * Checks the capture of the styles, scripts and asset addresses of a live page. A script handed to
 * the page sends its reply back in pieces, as navigations to an address whose query holds an id, a
 * part number, a total and the data. `read_capture_piece` reads such a query, PendingCssCaptures
 * joins the pieces under their id, and `capture_live_dom_resources` waits for the joined text and
 * turns it into a record. As that call blocks, the tests run it on a worker thread while their own
 * thread does the shell's posted work and plays the page.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

#include "browser/hooks.h"
#include "browser/site_cache/capture_live.h"
#include "browser/site_cache/capture_pieces.h"
#include "common/form_query.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using namespace std::chrono_literals;
using test::FakeApp;

constexpr const char* LABEL = "browser-tab-tab-1";
constexpr const char* OTHER_LABEL = "browser-tab-tab-2";

// Form encoding matters here: the data is JSON or other text, and a bare & or + in it would change
// how the query is read.
std::string piece_address(const std::string& id, std::uint64_t part, std::uint64_t total, const std::string& data) {
  return "redevazezir://css-capture?" +
         encode_form_query({{"id", id}, {"part", std::to_string(part)}, {"total", std::to_string(total)}, {"data", data}});
}

// What a future holds: the reply, "broken" when its capture ended without
// one, or none while it waits.
std::optional<std::string> outcome(std::future<std::string>& reply) {
  // Waiting for zero seconds asks for the state without blocking. The `get` below empties the
  // future, so a finished one can be asked once.
  if (reply.wait_for(0s) != std::future_status::ready) return std::nullopt;
  try {
    return reply.get();
  } catch (const std::future_error&) {
    // `get` throws this error when the promise was destroyed without a value, which is how an
    // abandoned capture appears to its waiter.
    return "broken";
  }
}

TEST(CapturePiece, ReadsTheQueryLeniently) {
  // Of the two ids the later one counts, and the unknown key is passed over. In the data, + is a
  // space and %2B a plus sign, so "1+2%2B3" reads as "1 2+3"; the part "%2B2" is "+2", which is
  // read as 2.
  const CapturePiece piece = read_capture_piece("id=a&data=1+2%2B3&id=css-7&part=%2B2&total=9&other=x");
  EXPECT_EQ(piece.id, "css-7");
  EXPECT_EQ(piece.data, "1 2+3");
  EXPECT_EQ(piece.part, 2u);
  EXPECT_EQ(piece.total, 9u);
  // A number that cannot be read falls back to part 0 and total 1, and a total of 0 is raised to 1
  // as well. The lone + decodes to a space, and 18446744073709551616 is one more than 64 bits can
  // hold.
  for (const char* query : {"id=c&part=-1&total=0", "id=c&part=x&total=y", "id=c&part=+&total=18446744073709551616"}) {
    const CapturePiece odd = read_capture_piece(query);
    EXPECT_EQ(odd.part, 0u) << query;
    EXPECT_EQ(odd.total, 1u) << query;
    EXPECT_EQ(odd.data, "") << query;
  }
}

// A capture is finished when the number of different parts it holds reaches the total announced
// last. Parts 0 and 5 of 2 are two parts, so it ends, but just the parts numbered below 2 are
// joined, which gives "A".
TEST(PendingCssCaptures, JoinsThePiecesOfTheViewItWasSentTo) {
  struct Piece {
    std::string label;
    std::string id;
    std::uint64_t part;
    std::uint64_t total;
    std::string data;
  };
  struct Case {
    std::string name;
    std::vector<Piece> pieces;
    // Empty when the capture is still waiting after all the pieces, "broken" when it was ended
    // without a reply.
    std::optional<std::string> reply;
  };
  const std::vector<Case> cases = {
      {"in reverse order", {{LABEL, "c", 1, 2, "B"}, {LABEL, "c", 0, 2, "A"}}, "AB"},
      {"a piece again replaces it", {{LABEL, "c", 0, 2, "a"}, {LABEL, "c", 0, 2, "A"}, {LABEL, "c", 1, 2, "B"}}, "AB"},
      {"pieces beyond the total count, but are left out", {{LABEL, "c", 0, 2, "A"}, {LABEL, "c", 5, 2, "F"}}, "A"},
      {"the latest total counts", {{LABEL, "c", 0, 3, "A"}, {LABEL, "c", 1, 2, "B"}}, "AB"},
      {"another view's pieces are dropped",
       {{OTHER_LABEL, "c", 0, 1, "forged"}, {OTHER_LABEL, "c", 1, 2, "X"}, {LABEL, "c", 1, 2, "B"}},
       std::nullopt},
      {"another view cannot finish it", {{LABEL, "c", 0, 2, "A"}, {OTHER_LABEL, "c", 1, 2, "X"}}, std::nullopt},
      {"another id is no part of it", {{LABEL, "d", 0, 1, "D"}, {LABEL, "c", 0, 2, "A"}}, std::nullopt},
      {"a piece numbered at the bound ends it", {{LABEL, "c", 0, 2, "A"}, {LABEL, "c", 8, 2, "x"}}, "broken"},
      {"announcing more pieces than the bound ends it", {{LABEL, "c", 0, 9, "A"}}, "broken"},
      {"more bytes than the bound end it", {{LABEL, "c", 0, 3, "12345"}, {LABEL, "c", 1, 3, "67890"}}, "broken"},
      {"a piece again is counted once towards the bytes",
       {{LABEL, "c", 0, 2, "12345"}, {LABEL, "c", 0, 2, "12345"}, {LABEL, "c", 1, 2, "6"}},
       "123456"},
  };
  for (const auto& c : cases) {
    // The bounds are small enough for the table to reach. With 8 pieces the parts run from 0 to 7,
    // so part 8 is refused, and so is a total of 9. Two pieces of 5 bytes make 10 and pass the 9
    // allowed, while the same 5 bytes sent twice count as 5, and one more makes 6.
    PendingCssCaptures pending(CaptureBounds{.max_pieces = 8, .max_reply_bytes = 9});
    // Opened before the pieces are added, since a piece whose id is not open is dropped.
    auto reply = pending.open("c", LABEL);
    for (const auto& p : c.pieces) pending.add(p.label, {p.id, p.part, p.total, p.data});
    EXPECT_EQ(outcome(reply), c.reply) << c.name;
    // A capture leaves the list both when it is finished and when it is broken; one that still
    // waits stays in it.
    EXPECT_EQ(pending.size(), c.reply ? 0u : 1u) << c.name;
  }
}

TEST(PendingCssCaptures, AFinishedOrClosedCaptureTakesNoMorePieces) {
  PendingCssCaptures pending;
  auto first = pending.open("c", LABEL);
  pending.add(LABEL, {"c", 0, 1, "one"});
  EXPECT_EQ(outcome(first), "one");
  pending.add(LABEL, {"c", 0, 1, "late"});
  // The late piece must not open the capture again under its old id.
  EXPECT_EQ(pending.size(), 0u);

  auto closed = pending.open("d", LABEL);
  pending.close("d");
  // Closing gives up the promise, so a waiter is released at once and does not have to sit out its
  // time.
  EXPECT_EQ(outcome(closed), "broken");
  pending.add(LABEL, {"d", 0, 1, "late"});
  EXPECT_EQ(pending.size(), 0u);
}

// The page of LABEL, served by this thread while a worker runs the capture:
// once the capture script has been handed over, `answer` gets its id.
class LivePage {
 public:
  explicit LivePage(const std::string& url) {
    f.open_tab_view(LABEL, url);
    f.open_tab_view(OTHER_LABEL, "https://other.test/");
  }

  // Runs one capture to its end and returns its result. The worker blocks in the capture while
  // this thread does the posted work and watches the list of scripts; when it has grown, `answer`
  // is called, once, on this thread. If no script is sent, `answer` is not called at all.
  std::optional<CapturedDomResources> capture(const std::string& key,
                                              const std::function<void(const std::string& id)>& answer) {
    std::optional<CapturedDomResources> result;
    std::atomic<bool> done{false};
    // The worker writes `result` without a lock. That works because this thread reads it after the
    // join.
    std::thread worker([&] {
      result = capture_live_dom_resources(f.app(), pending, LABEL, key);
      done = true;
    });
    bool answered = false;
    // The scripts of earlier captures stay in the list, so a page used for several captures has to
    // look for growth and not for a first entry.
    const std::size_t sent_before = f.shell().webview(LABEL).world_scripts.size();
    f.shell().run_posted_until(
        [&] {
          if (!answered && f.shell().webview(LABEL).world_scripts.size() > sent_before) {
            answered = true;
            answer(sent_id());
          }
          return done.load();
        },
        10s);
    // Needed even if the ten seconds ran out: the worker uses local variables of this function,
    // which must not go away before it ends.
    worker.join();
    return result;
  }

  // The id in the last capture script handed to the page, which went to the
  // capture's own world.
  std::string sent_id() {
    // At least one script must have been sent. The last one is read, so the id of an earlier
    // capture has to be fetched before the next capture starts.
    const auto& sent = f.shell().webview(LABEL).world_scripts.back();
    EXPECT_EQ(sent.world, CSS_CAPTURE_WORLD);
    std::smatch found;
    EXPECT_TRUE(std::regex_search(sent.source, found, std::regex(R"re(const reqId = "(css-[0-9]+)";)re")));
    return found[1];
  }

  // The label is that of the view that navigates, which lets a test send a piece from the wrong
  // tab.
  void send(const std::string& label, const std::string& address) {
    handle_css_capture_navigation(pending, label, address);
  }

  FakeApp f;
  PendingCssCaptures pending;
};

TEST(CaptureLiveDomResources, AsksOnlyAPageOfTheSite) {
  struct Case {
    std::string url;
    std::string key;
    bool asked;
  };
  // The key is compared with the host alone, whatever its case, port or path. It must be the whole
  // host: neither the parent domain nor a longer name that begins with the key will do.
  const std::vector<Case> cases = {
      {"https://Shop.Example.COM:8443/cart?x=1", "shop.example.com", true},
      {"http://127.0.0.1:9000/", "127.0.0.1", true},
      {"https://example.com/", "shop.example.com", false},
      {"https://shop.example.com.evil.test/", "shop.example.com", false},
      {"about:blank", "about", false},
      {"not an address", "not", false},
  };
  for (const auto& c : cases) {
    LivePage page(c.url);
    // The reply is ready for each case, so a missing record means that the page was not asked and
    // not that it failed to answer.
    auto captured = page.capture(c.key, [&](const std::string& id) { page.send(LABEL, piece_address(id, 0, 1, "{}")); });
    EXPECT_EQ(captured.has_value(), c.asked) << c.url;
    EXPECT_EQ(page.f.shell().webview(LABEL).world_scripts.size(), c.asked ? 1u : 0u) << c.url;
    EXPECT_EQ(page.pending.size(), 0u) << c.url;
  }
}

TEST(CaptureLiveDomResources, TakesNoIdForAnotherSiteAndANewOneForEachCapture) {
  LivePage page("https://a.test/");
  auto reply = [&](const std::string& id) { page.send(LABEL, piece_address(id, 0, 1, "{}")); };
  ASSERT_TRUE(page.capture("a.test", reply));
  const std::string first = page.sent_id();
  EXPECT_FALSE(page.capture("b.test", reply));
  ASSERT_TRUE(page.capture("a.test", reply));
  const std::string second = page.sent_id();
  // `substr(4)` cuts off "css-" and leaves the number. The refused capture of b.test lies between
  // the two ids, so a difference of one shows that it used none up.
  EXPECT_EQ(std::stoull(second.substr(4)), std::stoull(first.substr(4)) + 1) << first << " " << second;
}

TEST(CaptureLiveDomResources, KeepsOfThePagesReplyOnlyWhatTheScriptMaySend) {
  LivePage page("https://a.test/");
  // Addresses are kept if they are http or https in upper or lower case, and they stay as written.
  // The ftp, relative, javascript and data ones are there to be dropped.
  Json reply = {{"inline_css", "body { color: red }\nh1{}"},
                {"links", {"https://a.test/a.css", "ftp://a.test/b.css", "HTTP://CDN.test/c.css", "/relative.css"}},
                {"inline_js", Json::array()},
                {"js_links", Json::array()},
                {"asset_urls", {"javascript:alert(1)", "data:image/png;base64,AAAA", "https://a.test/i.png"}},
                {"unknown", {1, 2}}};
  // The three loops go past the limits that are checked below: 26 scripts for 25, 51 script links
  // for 50, and 81 more assets for 80.
  for (int i = 0; i < 26; ++i) reply["inline_js"].push_back("s" + std::to_string(i));
  for (int i = 0; i < 51; ++i) reply["js_links"].push_back("https://a.test/" + std::to_string(i) + ".js");
  for (int i = 0; i < 81; ++i) reply["asset_urls"].push_back("https://a.test/" + std::to_string(i) + ".png");
  const std::string text = reply.dump();
  // Rounded down, so the last piece is taken to the end of the text and picks up the remainder:
  // 100 bytes would be cut into 33, 33 and 34.
  const std::size_t third = text.size() / 3;

  auto captured = page.capture("a.test", [&](const std::string& id) {
    // Another tab cannot answer for this one, nor can a capture's stale id.
    page.send(OTHER_LABEL, piece_address(id, 0, 1, R"({"links":["https://evil.test/x.css"]})"));
    page.send(LABEL, piece_address("css-0", 0, 1, R"({"links":["https://evil.test/y.css"]})"));
    // The last part goes first, so the text is whole only if the parts are joined by number and
    // not by arrival.
    page.send(LABEL, piece_address(id, 2, 3, text.substr(2 * third)));
    page.send(LABEL, piece_address(id, 0, 3, text.substr(0, third)));
    page.send(LABEL, piece_address(id, 1, 3, text.substr(third, third)));
  });
  ASSERT_TRUE(captured);
  EXPECT_EQ(captured->inline_css, "body { color: red }\nh1{}");
  EXPECT_EQ(captured->links, (std::vector<std::string>{"https://a.test/a.css", "HTTP://CDN.test/c.css"}));
  ASSERT_EQ(captured->inline_js.size(), 25u);
  EXPECT_EQ(captured->inline_js.back(), "s24");
  ASSERT_EQ(captured->js_links.size(), 50u);
  EXPECT_EQ(captured->js_links.back(), "https://a.test/49.js");
  ASSERT_EQ(captured->asset_urls.size(), 80u);
  EXPECT_EQ(captured->asset_urls.front(), "https://a.test/i.png");
  // The limit is applied after the filter: i.png and 0.png to 78.png make 80. Counting the two
  // dropped addresses as well would have ended the list at 76.png.
  EXPECT_EQ(captured->asset_urls.back(), "https://a.test/78.png");
  EXPECT_EQ(page.pending.size(), 0u);
}

TEST(CaptureLiveDomResources, AnEmptyPageStillGivesARecordAndABadReplyNone) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::uint64_t, std::string>> pieces;  // of 2, or 1 when one is given
    bool record;
  };
  // Missing keys are taken as empty, but what is there must be exact: one object with the right
  // types, no key twice and nothing after it.
  const std::vector<Case> cases = {
      {"nothing on the page", {{0, R"({"inline_css":"","links":[],"inline_js":[],"js_links":[],"asset_urls":[]})"}},
       true},
      {"every key may be missing", {{0, "{}"}}, true},
      {"a wrong type", {{0, R"({"links":"https://a.test/a.css"})"}}, false},
      {"a key twice", {{0, R"({"links":[],"links":[]})"}}, false},
      {"text after the object", {{0, R"({} x)"}}, false},
      {"not JSON", {{0, "<html>"}}, false},
      {"pieces 0 and 5 of 2: piece 0 alone", {{0, R"({"links":)"}, {5, R"([]})"}}, false},
  };
  for (const auto& c : cases) {
    LivePage page("https://a.test/");
    auto captured = page.capture("a.test", [&](const std::string& id) {
      // A single piece is announced as the whole reply. In the case with two, part 5 completes the
      // count but is left out, and what remains is JSON cut short.
      const std::uint64_t total = c.pieces.size() == 1 ? 1 : 2;
      for (const auto& [part, data] : c.pieces) page.send(LABEL, piece_address(id, part, total, data));
    });
    EXPECT_EQ(captured.has_value(), c.record) << c.name;
    if (captured) {
      EXPECT_EQ(captured->inline_css, "") << c.name;
      EXPECT_TRUE(captured->links.empty() && captured->inline_js.empty() && captured->js_links.empty() &&
                  captured->asset_urls.empty())
          << c.name;
    }
    EXPECT_EQ(page.pending.size(), 0u) << c.name;
  }
}

TEST(CaptureLiveDomResources, GivesUpWhenTheScriptCannotBeHandedOverOrNoReplyComes) {
  LivePage refused("https://a.test/");
  // The hand-over itself fails, so no reply can come. The capture has to return without a result
  // and take its entry off the pending list.
  refused.f.shell().failures["evaluate_script_in_world"] = "gone";
  EXPECT_FALSE(refused.capture("a.test", [](const std::string&) {}));
  EXPECT_EQ(refused.pending.size(), 0u);

  LivePage silent("https://a.test/");
  std::string id;
  // Started before the capture, so the time checked below covers its whole wait.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(silent.capture("a.test", [&](const std::string& sent) {
    id = sent;
    // One piece of two keeps the capture open. It shows that a part of a reply neither ends the
    // wait early nor gives a record.
    silent.send(LABEL, piece_address(sent, 0, 2, "{"));
  }));
  EXPECT_GE(std::chrono::steady_clock::now() - started, CAPTURE_WAIT);
  EXPECT_EQ(silent.pending.size(), 0u);
  silent.send(LABEL, piece_address(id, 1, 2, "}"));  // too late: changes nothing
  EXPECT_EQ(silent.pending.size(), 0u);
}

TEST(CaptureScript, CarriesItsIdAndWorldAsJsonStrings) {
  const std::string script = css_capture_script("css-12");
  EXPECT_NE(script.find(R"(const reqId = "css-12";)"), std::string::npos);
  EXPECT_NE(script.find(R"(const channel = "orviCssCapture";)"), std::string::npos);
  // No marker with this prefix may be left in the finished script, which shows that the places for
  // id and world were filled in.
  EXPECT_EQ(script.find("__ORVI_"), std::string::npos);
}

}  // namespace
}  // namespace orvi
