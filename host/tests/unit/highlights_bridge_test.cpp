#include <gtest/gtest.h>

#include "browser/hooks.h"
#include "browser/runtime.h"
#include "highlights/bridge.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using test::FakeApp;

constexpr const char* LABEL = "browser-tab-tab-2";
constexpr const char* OTHER = "browser-tab-tab-3";

// What the highlighter of `label` was told in its world.
std::vector<std::string> replies(FakeApp& f, const std::string& label) {
  std::vector<std::string> out;
  if (!f.shell().has_webview(label)) return out;
  for (const auto& script : f.shell().webview(label).world_scripts) {
    EXPECT_EQ(script.world, HIGHLIGHTS_WORLD);
    out.push_back(script.source);
  }
  return out;
}

void post(FakeApp& f, const std::string& label, const std::string& query, bool chunked = false) {
  f.browser().hooks.handle_hl_navigation(
      f.app(), label, std::string("redevazezir://") + (chunked ? "hl-chunk?" : "hl?") + query, chunked);
}

// Waits until `count` replies have reached `label`, then a little longer for
// any that should not come.
std::vector<std::string> wait_replies(FakeApp& f, const std::string& label, std::size_t count) {
  f.shell().run_posted_until([&] { return replies(f, label).size() >= count; });
  return replies(f, label);
}

TEST(HighlightsBridge, TheReplyScriptHandsTheIdAndCompactReplyToTheHighlighter) {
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
  post(f, LABEL, "reqId=hl-1-1&data=%7B%22type%22%3A%22NOPE%22%7D");
  EXPECT_EQ(wait_replies(f, LABEL, 1),
            (std::vector<std::string>{"window.__orviHighlightsReceive && window.__orviHighlightsReceive(\"hl-1-1\", "
                                      "{\"error\":\"Unknown highlight action\",\"ok\":false});"}));
  EXPECT_TRUE(f.shell().webview(LABEL).scripts.empty());
  EXPECT_TRUE(replies(f, OTHER).empty());
}

TEST(HighlightsBridge, PiecesFromAnyViewJoinAndTheCompletingViewIsAnswered) {
  FakeApp f;
  f.open_tab_view(LABEL, "https://a.test/");
  f.open_tab_view(OTHER, "https://b.test/");
  post(f, LABEL, "reqId=r1&part=1&total=2&data=%22UNKNOWN%22%7D", true);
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
  post(f, LABEL, "reqId=last&data=");
  const auto answered = wait_replies(f, LABEL, 1);
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_NE(answered[0].find("(\"last\", {\"error\":\"Invalid request: "), std::string::npos) << answered[0];
}

}  // namespace
}  // namespace orvi
