/*
 * Feeds requests to the highlights bridge as custom-scheme navigations and checks the reply script
 * that each view's highlighter gets. post hands a query to the navigation hook, wait_replies runs
 * the fake shell's posted tasks until enough scripts have arrived, and reply_to cuts a script down
 * to its JSON argument so that tests can compare plain text. SignedInBridge adds a cloud double:
 * its canned answers feed the bridge, its recorded requests show what was asked of the cloud, and
 * the shell's recorded events show what the chrome was told. A view has to be open before its
 * replies can be read, because they are kept with the webview.
 */
#include <gtest/gtest.h>

#include <future>

#include "browser/browser_state.h"
#include "browser/hooks.h"
#include "browser/runtime.h"
#include "common/form_query.h"
#include "highlights/bridge.h"
#include "support/cloud_app.h"

namespace orvi {
namespace {

using test::CloudApp;
using test::CloudReply;
using test::FakeApp;

// The end of each label is the tab's id: the count events checked further down name these two
// views "tab-2" and "tab-3".
constexpr const char* LABEL = "browser-tab-tab-2";
constexpr const char* OTHER = "browser-tab-tab-3";

// What the highlighter of `label` was told in its world.
std::vector<std::string> replies(FakeApp& f, const std::string& label) {
  std::vector<std::string> out;
  // A view that is not open reads as one without replies, so the look-up below is not made for a
  // missing webview.
  if (!f.shell().has_webview(label)) return out;
  for (const auto& script : f.shell().webview(label).world_scripts) {
    // The world is checked on each read, so even a test that only counts replies fails when a
    // script ran in another one.
    EXPECT_EQ(script.world, HIGHLIGHTS_WORLD);
    out.push_back(script.source);
  }
  return out;
}

void post(FakeApp& f, const std::string& label, const std::string& query, bool chunked = false) {
  // The address and the flag are both set from `chunked`, so the hook is not told one thing by the
  // path and another by its argument.
  f.browser().hooks.handle_hl_navigation(
      f.app(), label, std::string("redevazezir://") + (chunked ? "hl-chunk?" : "hl?") + query, chunked);
}

// Waits until `count` replies have reached `label`, then a little longer for
// any that should not come.
std::vector<std::string> wait_replies(FakeApp& f, const std::string& label, std::size_t count) {
  // The outcome of the wait is dropped: if it gives up, the replies so far are returned and the
  // caller's own check reports the shortage.
  f.shell().run_posted_until([&] { return replies(f, label).size() >= count; });
  return replies(f, label);
}

TEST(HighlightsBridge, TheReplyScriptHandsTheIdAndCompactReplyToTheHighlighter) {
  // Keys come out in alphabetical order at both depths, "b" before "ok" and "a" before "z",
  // although they are built the other way round. The quote is escaped, while "</script>" and
  // U+2028 pass through unchanged.
  EXPECT_EQ(highlights_reply_script("hl-1-2", SortedJson{{"ok", true}, {"b", {{"z", 1}, {"a", "\"</script>\u2028"}}}}),
            "window.__orviHighlightsReceive && window.__orviHighlightsReceive(\"hl-1-2\", "
            "{\"b\":{\"a\":\"\\\"</script>\u2028\",\"z\":1},\"ok\":true});");
  EXPECT_EQ(highlights_reply_script("a\"b\\\n", SortedJson{{"ok", false}}),
            "window.__orviHighlightsReceive && window.__orviHighlightsReceive(\"a\\\"b\\\\\\n\", {\"ok\":false});");
}

TEST(HighlightsBridge, AnswersTheSendingViewInTheHighlightersWorldOnly) {
  FakeApp f;
  f.open_tab_view(LABEL, "https://a.test/");
  f.open_tab_view(OTHER, "https://b.test/");
  // The data decodes to {"type":"NOPE"}. An unknown type still gets an answer, so the page is not
  // left waiting.
  post(f, LABEL, "reqId=hl-1-1&data=%7B%22type%22%3A%22NOPE%22%7D");
  EXPECT_EQ(wait_replies(f, LABEL, 1),
            (std::vector<std::string>{"window.__orviHighlightsReceive && window.__orviHighlightsReceive(\"hl-1-1\", "
                                      "{\"error\":\"Unknown highlight action\",\"ok\":false});"}));
  // The reply may appear among world_scripts only; the view's other script list stays empty.
  EXPECT_TRUE(f.shell().webview(LABEL).scripts.empty());
  EXPECT_TRUE(replies(f, OTHER).empty());
}

TEST(HighlightsBridge, PiecesFromAnyViewJoinAndTheCompletingViewIsAnswered) {
  FakeApp f;
  f.open_tab_view(LABEL, "https://a.test/");
  f.open_tab_view(OTHER, "https://b.test/");
  // The second half goes first: it decodes to "UNKNOWN"} and the later part 0 to {"type":, which
  // join to {"type":"UNKNOWN"}. The shared id r1 ties them together, not the view they came from.
  post(f, LABEL, "reqId=r1&part=1&total=2&data=%22UNKNOWN%22%7D", true);
  // Running the queue here gives a premature reply the chance to show before the check for none.
  f.shell().run_posted();
  EXPECT_TRUE(replies(f, LABEL).empty());
  post(f, OTHER, "reqId=r1&part=0&total=2&data=%7B%22type%22%3A", true);
  const auto answered = wait_replies(f, OTHER, 1);
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_NE(answered[0].find("(\"r1\", {\"error\":\"Unknown highlight action\",\"ok\":false})"), std::string::npos);
  EXPECT_TRUE(replies(f, LABEL).empty());
}

TEST(HighlightsBridge, RequestsWithoutIdGetNoReply) {
  FakeApp f;
  f.open_tab_view(LABEL, "https://a.test/");
  post(f, LABEL, "data=%7B%7D");
  post(f, LABEL, "reqId=&data=%7B%7D");
  post(f, LABEL, "reqId=&part=0&total=1&data=%7B%7D", true);
  // This request has an id, but its empty data is not JSON, so it is answered with an error. It
  // also serves as a marker: once its reply is there and is the only one, the three requests
  // before it, with a missing or empty id, went unanswered.
  post(f, LABEL, "reqId=last&data=");
  const auto answered = wait_replies(f, LABEL, 1);
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_NE(answered[0].find("(\"last\", {\"error\":\"Invalid request: "), std::string::npos) << answered[0];
}

// The page's side of one whole request, as the highlighter sends it.
void send_request(FakeApp& f, const std::string& label, const std::string& req_id, const Json& request) {
  // The request travels as JSON text inside a form field, so it is encoded twice: dump first, then
  // the form's percent-encoding.
  post(f, label, encode_form_query({{"reqId", req_id}, {"data", request.dump()}}));
}

// The reply the highlighter of `label` got for its one request.
std::string reply_to(FakeApp& f, const std::string& label, const std::string& req_id, const Json& request) {
  // Counted before sending, so that the wait is for a new reply and earlier ones in the same view
  // do not satisfy it.
  const std::size_t before = replies(f, label).size();
  send_request(f, label, req_id, request);
  const auto answered = wait_replies(f, label, before + 1);
  // Two new replies end here as well as none, so an expected reply also means exactly one.
  if (answered.size() != before + 1) return "no reply";
  const std::string prefix = "window.__orviHighlightsReceive && window.__orviHighlightsReceive(\"" + req_id + "\", ";
  const std::string& script = answered.back();
  // A script for another id, or of another shape, is returned whole, so the failing comparison
  // shows what really came.
  if (script.rfind(prefix, 0) != 0) return script;
  // Drops the ");" that closes the call: {"ok":true}); becomes {"ok":true}.
  return script.substr(prefix.size(), script.size() - prefix.size() - 2);
}

// Starts each test with one open tab and a signed-in app. A failed sign-in is a fatal failure in
// SetUp, so the test body does not run on a half-prepared app.
class SignedInBridge : public testing::Test {
 protected:
  void SetUp() override {
    f.open_tab_view(LABEL, "https://a.test/page");
    ASSERT_TRUE(f.sign_in().ok());
  }

  // Each request takes the next id, hl-1-1, then hl-1-2, so reply_to can tell by the prefix that a
  // reply belongs to the request just sent.
  std::string reply(const Json& request) { return reply_to(f, LABEL, "hl-1-" + std::to_string(++seq_), request); }

  CloudApp f;
  int seq_ = 0;
};

TEST_F(SignedInBridge, GetStateAnswersTheSettingsInKeyOrder) {
  (void)update_state(f.app(), [](BrowserState& s) {
    // The surrounding spaces are deliberate input: the colour is reported as stored, without
    // trimming.
    s.highlight_default_color = " green ";
    s.highlight_auto_summarize = true;
  });
  EXPECT_EQ(reply({{"type", "GET_STATE"}}),
            R"({"ok":true,"state":{"autoSummarize":true,"defaultColor":" green ","enabled":true,"loggedIn":true,)"
            R"("serverUrl":")" +
                f.cloud.base_url() + R"("}})");
  // The state is put together from local settings; asking for it leaves no request at the cloud.
  EXPECT_TRUE(f.cloud.requests().empty());
}

TEST_F(SignedInBridge, PageHighlightsComeFromTheCloudSorted) {
  // The cloud's "total" does not reach the page, and each highlight's keys are sorted:
  // "quote_text" is given first but comes out after "id".
  f.cloud.on("GET", "/api/highlights",
             CloudReply::json({{"highlights", {{{"quote_text", "q"}, {"id", 3}}}}, {"total", 1}}));
  EXPECT_EQ(reply({{"type", "GET_PAGE_HIGHLIGHTS"}, {"url", "https://a.test/page"}}),
            R"({"highlights":[{"id":3,"quote_text":"q"}],"loggedIn":true,"ok":true})");
  EXPECT_EQ(f.cloud.requests().back().query, "url=https%3A%2F%2Fa.test%2Fpage");
  // A url that is not a text asks for all of them; a reply without the list
  // is an empty one.
  f.cloud.on("GET", "/api/highlights", CloudReply::json(Json::array({1, 2})));
  EXPECT_EQ(reply({{"type", "GET_PAGE_HIGHLIGHTS"}, {"url", 5}}), R"({"highlights":[],"loggedIn":true,"ok":true})");
  EXPECT_EQ(f.cloud.requests().back().query, "");
  f.cloud.on("GET", "/api/highlights", CloudReply::json({{"error", "Down for maintenance"}}, 503));
  // The failure takes its text from the "error" in the cloud's body and still carries an empty
  // list, so a page that reads "highlights" finds one either way.
  EXPECT_EQ(reply({{"type", "GET_PAGE_HIGHLIGHTS"}}), R"({"error":"Down for maintenance","highlights":[],"ok":false})");
}

TEST_F(SignedInBridge, ACreationTakesTheSettingsForWhatThePageLeftOpen) {
  (void)update_state(f.app(), [](BrowserState& s) {
    s.highlight_default_color = "blue";
    s.highlight_auto_summarize = true;
  });
  f.cloud.on("POST", "/api/highlights",
             CloudReply::json({{"summary", {{"text", "s"}}}, {"highlight", {{"quote_text", "q"}, {"id", 9}}}}));
  struct Case {
    Json payload;
    std::string body;
  };
  // Bodies are compared as text, so their field order is part of the check, and unlike the replies
  // it is not alphabetical. Absent texts become "", absent offsets 0 and an absent note null,
  // while a note of "" stays "". An empty colour takes the setting "blue", but an unknown one such
  // as "nope" goes through as given. An explicit auto_summarize of false wins over the setting of
  // true.
  const std::vector<Case> cases = {
      {{{"page_url", "u"}, {"quote_text", "q"}},
       R"({"page_url":"u","page_title":"","quote_text":"q","prefix_text":"","suffix_text":"","xpath":"",)"
       R"("start_offset":0,"end_offset":0,"color":"blue","note":null,"auto_summarize":true})"},
      {{{"page_url", "u"}, {"quote_text", "q"}, {"color", ""}, {"auto_summarize", false}, {"note", ""}},
       R"({"page_url":"u","page_title":"","quote_text":"q","prefix_text":"","suffix_text":"","xpath":"",)"
       R"("start_offset":0,"end_offset":0,"color":"blue","note":"","auto_summarize":false})"},
      {{{"page_url", "u"}, {"quote_text", "q"}, {"color", "nope"}, {"start_offset", 3}, {"end_offset", 8}},
       R"({"page_url":"u","page_title":"","quote_text":"q","prefix_text":"","suffix_text":"","xpath":"",)"
       R"("start_offset":3,"end_offset":8,"color":"nope","note":null,"auto_summarize":true})"},
  };
  for (const auto& c : cases) {
    // Cleared in each round, so that the one event expected below belongs to this creation.
    f.shell().events.clear();
    EXPECT_EQ(reply({{"type", "CREATE_HIGHLIGHT"}, {"payload", c.payload}}),
              R"({"highlight":{"id":9,"quote_text":"q"},"ok":true,"summary":{"text":"s"}})");
    EXPECT_EQ(f.cloud.requests().back().body, c.body);
    EXPECT_EQ(f.shell().event_lines(), std::vector<std::string>{"highlights-updated {}"});
  }
  // An answer with neither "highlight" nor "summary" still counts as a success; both are reported
  // as null.
  f.cloud.on("POST", "/api/highlights", CloudReply::json({{"id", 10}}));
  EXPECT_EQ(reply({{"type", "CREATE_HIGHLIGHT"}, {"payload", {{"page_url", "u"}, {"quote_text", "q"}}}}),
            R"({"highlight":null,"ok":true,"summary":null})");
}

TEST_F(SignedInBridge, RequestsThatCannotBeCarriedOutSayWhy) {
  struct Case {
    Json request;
    std::string reply;  // or its beginning, up to the reader's text
  };
  // An id has to be a JSON integer that fits a signed 64-bit number: the text "42", the float 7.0
  // and 9223372036854775808, one past the largest, are treated like a missing id. An absent
  // payload and a null one fail with different texts. Types are matched with their case, and a
  // request that is an array has no type to match.
  const std::vector<Case> cases = {
      {{{"type", "CREATE_HIGHLIGHT"}}, R"({"error":"Missing payload","ok":false})"},
      {{{"type", "CREATE_HIGHLIGHT"}, {"payload", nullptr}}, R"({"error":"Invalid payload: invalid type: null)"},
      {{{"type", "CREATE_HIGHLIGHT"}, {"payload", {{"page_url", "u"}}}},
       R"({"error":"Invalid payload: missing field `quote_text`","ok":false})"},
      {{{"type", "UPDATE_HIGHLIGHT"}, {"id", "42"}}, R"({"error":"Missing highlight id","ok":false})"},
      {{{"type", "UPDATE_HIGHLIGHT"}, {"id", 7.0}}, R"({"error":"Missing highlight id","ok":false})"},
      {{{"type", "UPDATE_HIGHLIGHT"}, {"id", 9223372036854775808u}}, R"({"error":"Missing highlight id","ok":false})"},
      {{{"type", "DELETE_HIGHLIGHT"}, {"id", nullptr}}, R"({"error":"Missing highlight id","ok":false})"},
      {{{"type", "delete_highlight"}, {"id", 1}}, R"({"error":"Unknown highlight action","ok":false})"},
      {{{"id", 1}}, R"({"error":"Unknown highlight action","ok":false})"},
      {Json::array({"GET_STATE"}), R"({"error":"Unknown highlight action","ok":false})"},
  };
  for (const auto& c : cases) {
    const std::string got = reply(c.request);
    // Only as much of the reply as the expectation is long is compared, since one case gives just
    // the beginning.
    EXPECT_EQ(got.substr(0, c.reply.size()), c.reply) << c.request.dump();
  }
  // These requests are turned down before the cloud is asked, so there is also no change to tell
  // the chrome about.
  EXPECT_TRUE(f.cloud.requests().empty());
  EXPECT_TRUE(f.shell().events.empty());
}

TEST_F(SignedInBridge, UpdatesAndDeletesReachTheCloudAndTellTheChrome) {
  f.cloud.on("PATCH", "/api/highlights/*", CloudReply::json({{"highlight", {{"id", -3}, {"color", "pink"}}}}));
  f.cloud.on("DELETE", "/api/highlights/*", CloudReply::json({{"whatever", true}}));
  // Negative ids are accepted. The note of 4 is not a text and is left out of the body, which
  // carries the colour alone.
  EXPECT_EQ(reply({{"type", "UPDATE_HIGHLIGHT"}, {"id", -3}, {"payload", {{"color", "pink"}, {"note", 4}}}}),
            R"({"highlight":{"color":"pink","id":-3},"ok":true})");
  EXPECT_EQ(f.cloud.requests().back().path, "/api/highlights/-3");
  EXPECT_EQ(f.cloud.requests().back().body, R"({"color":"pink"})");
  // Without a payload an empty object is sent. The reply repeats the highlight the cloud returned,
  // here -3, although 5 was asked for.
  EXPECT_EQ(reply({{"type", "UPDATE_HIGHLIGHT"}, {"id", 5}}), R"({"highlight":{"color":"pink","id":-3},"ok":true})");
  EXPECT_EQ(f.cloud.requests().back().body, "{}");
  // deletedId comes from the request: the cloud's answer to a deletion holds no id.
  EXPECT_EQ(reply({{"type", "DELETE_HIGHLIGHT"}, {"id", 42}, {"pageUrl", "https://a.test/page"}}),
            R"({"deletedId":42,"ok":true})");
  EXPECT_EQ(f.cloud.requests().back().method, "DELETE");
  EXPECT_EQ(f.cloud.requests().back().path, "/api/highlights/42");
  // One event for each change that succeeded: two updates and one deletion.
  EXPECT_EQ(f.shell().event_lines(), std::vector<std::string>(3, "highlights-updated {}"));

  // A failure tells the chrome nothing.
  f.cloud.on("DELETE", "/api/highlights/*", CloudReply::json({{"error", "Not yours"}}, 403));
  EXPECT_EQ(reply({{"type", "DELETE_HIGHLIGHT"}, {"id", 1}}), R"({"error":"Not yours","ok":false})");
  EXPECT_EQ(f.shell().events.size(), 3u);
}

// The badge's count comes from the look-ups the pages make and the changes
// made in them, never from a look-up of its own.
TEST_F(SignedInBridge, TheChromeIsToldTheCountOfEachTabsPage) {
  // The same page as the first tab's, but for the fragment.
  f.open_tab_view(OTHER, "https://a.test/page#end");
  // One id is a number and the other a text. Both count, and the deletion of the number 4 below
  // has to find the text "4".
  f.cloud.on("GET", "/api/highlights", CloudReply::json({{"highlights", {{{"id", 3}}, {{"id", "4"}}}}}));
  f.cloud.on("POST", "/api/highlights", CloudReply::json({{"highlight", {{"id", 9}}}}));
  f.cloud.on("DELETE", "/api/highlights/*", CloudReply::text(""));
  // Collects the count events and then clears the whole event list, so each call sees only what
  // happened since the one before.
  const auto counts = [&] {
    std::vector<std::string> out;
    for (const auto& event : f.shell().events_named("browser-highlight-count")) out.push_back(event.payload.dump());
    f.shell().events.clear();
    return out;
  };
  const auto count = [](int n, const char* tab) { return Json{{"count", n}, {"tabId", tab}}.dump(); };
  (void)reply({{"type", "GET_PAGE_HIGHLIGHTS"}, {"url", "https://a.test/page"}});
  (void)reply_to(f, OTHER, "o-1", {{"type", "GET_PAGE_HIGHLIGHTS"}, {"url", "https://a.test/page#end"}});
  // The second look-up finds the same two highlights, so tab-2 is not told its count again.
  EXPECT_EQ(counts(), (std::vector<std::string>{count(2, "tab-2"), count(2, "tab-3")}));

  // Saved from one tab, at a fragment of the page: both tabs show the page.
  (void)reply(
      {{"type", "CREATE_HIGHLIGHT"}, {"payload", {{"page_url", "https://a.test/page#s"}, {"quote_text", "q"}}}});
  // The listed two plus the new one make 3, without another look-up.
  EXPECT_EQ(counts(), (std::vector<std::string>{count(3, "tab-2"), count(3, "tab-3")}));
  (void)reply_to(f, OTHER, "o-2", {{"type", "DELETE_HIGHLIGHT"}, {"id", 4}});
  EXPECT_EQ(counts(), (std::vector<std::string>{count(2, "tab-2"), count(2, "tab-3")}));
  // Neither a change of another highlight nor a failed change counts.
  (void)reply({{"type", "DELETE_HIGHLIGHT"}, {"id", 77}});
  f.cloud.on("POST", "/api/highlights", CloudReply::json({{"error", "Full"}}, 507));
  (void)reply({{"type", "CREATE_HIGHLIGHT"}, {"payload", {{"page_url", "https://a.test/page"}, {"quote_text", "q"}}}});
  EXPECT_EQ(counts(), std::vector<std::string>{});

  // A look-up that fails leaves the badge empty.
  f.cloud.on("GET", "/api/highlights", CloudReply::json({{"error", "Down"}}, 503));
  (void)reply({{"type", "GET_PAGE_HIGHLIGHTS"}, {"url", "https://a.test/page"}});
  // Only the tab that asked is told zero; tab-3 shows the same page but gets no event.
  EXPECT_EQ(counts(), std::vector<std::string>{count(0, "tab-2")});
}

TEST_F(SignedInBridge, OpenCloudOpensATabInTheChrome) {
  EXPECT_EQ(reply({{"type", "OPEN_CLOUD"}, {"url", 5}}), R"({"ok":true})");
  EXPECT_EQ(reply({{"type", "OPEN_CLOUD"}, {"url", "https://elsewhere.test/h"}}), R"({"ok":true})");
  // A url that is not a text falls back to the cloud's own highlights page; a text is opened as
  // given, even on another host.
  EXPECT_EQ(f.shell().event_lines(),
            (std::vector<std::string>{"browser-open-tab {\"url\":\"" + f.cloud.base_url() + "/highlights\"}",
                                      "browser-open-tab {\"url\":\"https://elsewhere.test/h\"}"}));
}

TEST(HighlightsBridge, SignedOutThePageHasNoHighlightsAndChangesAreRefused) {
  CloudApp f;
  f.open_tab_view(LABEL, "https://a.test/");
  // For a signed-out page a look-up is a success with nothing in it, while the deletion further
  // down is an error.
  EXPECT_EQ(reply_to(f, LABEL, "a", {{"type", "GET_PAGE_HIGHLIGHTS"}, {"url", "https://a.test/"}}),
            R"({"highlights":[],"loggedIn":false,"ok":true})");
  EXPECT_EQ(reply_to(f, LABEL, "b", {{"type", "GET_STATE"}}),
            R"({"ok":true,"state":{"autoSummarize":false,"defaultColor":"yellow","enabled":true,"loggedIn":false,)"
            R"("serverUrl":")" +
                f.cloud.base_url() + R"("}})");
  EXPECT_EQ(reply_to(f, LABEL, "c", {{"type", "DELETE_HIGHLIGHT"}, {"id", 1}}),
            R"({"error":"Not authenticated","ok":false})");
  EXPECT_TRUE(f.cloud.requests().empty());
}

// The creation goes on without its tab: the highlight is kept, the chrome
// told, and the reply dropped.
TEST(HighlightsBridge, ATabClosedWhileItsCreationRunsGetsNoReply) {
  CloudApp f;
  f.open_main_window();
  f.open_tab_view(LABEL, "https://a.test/");
  ASSERT_TRUE(f.sign_in().ok());
  // Holds back the cloud's answer until the test has closed the tab, so that the closing surely
  // falls within the creation.
  std::promise<void> release;
  auto released = release.get_future().share();
  f.cloud.on("POST", "/api/highlights", [released](const test::CloudRequest&) {
    released.wait();
    return CloudReply::json({{"highlight", {{"id", 1}}}});
  });
  // Sent without reply_to, which would wait for a reply that is not to come.
  send_request(f, LABEL, "r", {{"type", "CREATE_HIGHLIGHT"}, {"payload", {{"page_url", "u"}, {"quote_text", "q"}}}});
  // The tab may close only after the request has reached the cloud; closing it earlier would not
  // test a creation under way.
  ASSERT_TRUE(f.shell().run_posted_until([&] { return f.cloud.requests().size() == 1; }));
  ASSERT_TRUE(f.shell().close_webview(LABEL).ok());
  release.set_value();
  // The event shows that the creation ran to its end without the tab.
  ASSERT_TRUE(f.shell().run_posted_until([&] { return !f.shell().events.empty(); }));
  // The condition is never true, so this runs the queue for the full 300 ms and gives a late reply
  // or a second event time to show.
  f.shell().run_posted_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(f.shell().event_lines(), std::vector<std::string>{"highlights-updated {}"});
  EXPECT_FALSE(f.shell().has_webview(LABEL));
}

}  // namespace
}  // namespace orvi
