#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "browser/hooks.h"
#include "highlights/loader_on_demand.h"
#include "support/cloud_app.h"

namespace orvi {
namespace {

using test::CloudApp;
using test::CloudReply;

constexpr const char* LABEL = "browser-tab-tab-1";
constexpr const char* START = "window.__orviHighlightsStart(";
constexpr const char* CHECKED = "window.__orviHighlightsChecked(";

class HighlighterLoadingTest : public testing::Test {
 protected:
  void SetUp() override {
    f.open_tab_view(LABEL, "https://a.test/");
    ASSERT_TRUE(f.sign_in().ok());
    // A page whose address holds "marked" has one highlight; others none.
    // An address holding "slow" is answered once the test lets it.
    f.cloud.on("GET", "/api/highlights", [released = released_.get_future().share()](const test::CloudRequest& r) {
      const std::string url = r.query_value("url").value_or("");
      if (url.find("slow") != std::string::npos) released.wait();
      Json list = Json::array();
      if (url.find("marked") != std::string::npos) list.push_back({{"id", 7}, {"quote_text", "q"}});
      return CloudReply::json({{"highlights", list}});
    });
  }

  // The scripts the web view ran in the highlighter's world.
  std::vector<std::string> scripts() {
    std::vector<std::string> out;
    for (const auto& script : f.shell().webview(LABEL).world_scripts) out.push_back(script.source);
    return out;
  }

  // The argument of the call that `script` ends with, after `call`; empty
  // when it holds no such call.
  static std::string argument(const std::string& script, const std::string& call) {
    const auto at = script.rfind(call);
    if (at == std::string::npos) return {};
    const auto from = at + call.size();
    return script.substr(from, script.rfind(");") - from);
  }

  std::size_t lists() { return f.cloud.requests_to("GET", "/api/highlights").size(); }

  // Lets the main loop run until the checks under way have ended.
  void settle(std::size_t requests) {
    ASSERT_TRUE(f.shell().run_posted_until([&] { return lists() >= requests; }));
    f.shell().run_posted_until([] { return false; }, std::chrono::milliseconds(300));
  }

  CloudApp f;
  std::promise<void> released_;
  std::shared_ptr<HighlighterLoading> loading = std::make_shared<HighlighterLoading>();
};

TEST_F(HighlighterLoadingTest, EachDocumentIsLookedUpOnceAndGetsTheLoaderOnlyWhenItNeedsIt) {
  released_.set_value();
  // No highlights: nothing runs in the page until the user presses the mouse.
  loading->document_committed(f.app(), LABEL, "https://a.test/plain");
  settle(1);
  EXPECT_TRUE(scripts().empty());
  ASSERT_TRUE(loading->run_loader(f.app(), LABEL));
  EXPECT_FALSE(loading->run_loader(f.app(), LABEL));  // once a document
  ASSERT_EQ(scripts().size(), 1u);
  const Json plain = Json::parse(argument(scripts()[0], START));
  EXPECT_EQ(plain["url"], "https://a.test/plain");
  EXPECT_EQ(plain["page"]["highlights"], Json::array());
  EXPECT_EQ(plain["settings"]["ok"], true);
  EXPECT_EQ(scripts()[0], loader_start_script(f.app().cloud_base_url, plain));

  // Highlights: the loader comes with them, and the page asks for nothing.
  loading->document_committed(f.app(), LABEL, "https://a.test/marked");
  settle(2);
  ASSERT_EQ(scripts().size(), 2u);
  const Json marked = Json::parse(argument(scripts()[1], START));
  EXPECT_EQ(marked["url"], "https://a.test/marked");
  EXPECT_EQ(marked["page"]["highlights"], Json::array({{{"id", 7}, {"quote_text", "q"}}}));
  EXPECT_EQ(lists(), 2u);

  // A page that moves within its document to an address with highlights
  // gets them; once the loader runs, it follows the page's address itself.
  loading->document_committed(f.app(), LABEL, "https://a.test/plain-app");
  loading->address_changed(f.app(), LABEL, "https://a.test/plain-app/marked");
  settle(4);
  ASSERT_EQ(scripts().size(), 3u);
  EXPECT_EQ(Json::parse(argument(scripts()[2], START))["url"], "https://a.test/plain-app/marked");
  loading->address_changed(f.app(), LABEL, "https://a.test/plain-app/marked-too");
  f.shell().run_posted_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(lists(), 4u);

  // A page that is not a web address is not looked up; its loader asks for
  // nothing either.
  loading->document_committed(f.app(), LABEL, "file:///home/user/marked.html");
  ASSERT_TRUE(loading->run_loader(f.app(), LABEL));
  EXPECT_EQ(argument(scripts().back(), START), "null");
  EXPECT_EQ(lists(), 4u);
}

// A link within the page (a table of contents) moves to another fragment of
// the same page: its highlights are those of the address without one.
TEST_F(HighlighterLoadingTest, APageIsLookedUpWithoutItsFragmentAndAFragmentAloneAsksNothing) {
  released_.set_value();
  loading->document_committed(f.app(), LABEL, "https://a.test/marked.html#json.dump");
  settle(1);
  ASSERT_EQ(scripts().size(), 1u);
  EXPECT_EQ(Json::parse(argument(scripts()[0], START))["url"], "https://a.test/marked.html");
  EXPECT_EQ(f.cloud.requests().back().query_value("url"), "https://a.test/marked.html");

  // Without the loader as with it, another fragment is the same page.
  loading->document_committed(f.app(), LABEL, "https://a.test/plain#top");
  settle(2);
  for (const char* address : {"https://a.test/plain#end", "https://a.test/plain", "https://a.test/plain#"}) {
    loading->address_changed(f.app(), LABEL, address);
  }
  f.shell().run_posted_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(lists(), 2u);
  loading->address_changed(f.app(), LABEL, "https://a.test/plain?page=2#end");
  settle(3);
  EXPECT_EQ(f.cloud.requests().back().query_value("url"), "https://a.test/plain?page=2");
}

TEST_F(HighlighterLoadingTest, ALateLookUpReachesOnlyItsOwnDocument) {
  // A document left before its look-up ends gets nothing of it.
  loading->document_committed(f.app(), LABEL, "https://a.test/slow-marked");
  ASSERT_TRUE(f.shell().run_posted_until([&] { return lists() == 1; }));
  loading->document_committed(f.app(), LABEL, "https://a.test/slow-marked-too");
  ASSERT_TRUE(f.shell().run_posted_until([&] { return lists() == 2; }));
  // The user presses the mouse before the look-up ends: the loader waits for
  // it instead of asking itself.
  ASSERT_TRUE(loading->run_loader(f.app(), LABEL));
  EXPECT_EQ(argument(scripts()[0], START), R"({"pending":true})");
  released_.set_value();
  f.shell().run_posted_until([] { return false; }, std::chrono::milliseconds(500));
  ASSERT_EQ(scripts().size(), 2u);
  const Json late = Json::parse(argument(scripts()[1], CHECKED));
  EXPECT_EQ(late["url"], "https://a.test/slow-marked-too");
  EXPECT_EQ(late["page"]["highlights"].size(), 1u);
}

TEST_F(HighlighterLoadingTest, SettingsChangedSinceALookUpAreAskedForAgain) {
  // Under way: it is made again, and the waiting loader gets the new one.
  loading->document_committed(f.app(), LABEL, "https://a.test/slow-marked");
  ASSERT_TRUE(f.shell().run_posted_until([&] { return lists() == 1; }));
  ASSERT_TRUE(loading->run_loader(f.app(), LABEL));
  loading->settings_changed();
  released_.set_value();
  settle(2);
  ASSERT_EQ(scripts().size(), 2u);
  EXPECT_EQ(Json::parse(argument(scripts()[1], CHECKED))["page"]["highlights"].size(), 1u);
  EXPECT_EQ(lists(), 2u);

  // Made already: a loader run later asks itself.
  loading->document_committed(f.app(), LABEL, "https://a.test/plain");
  settle(3);
  loading->settings_changed();
  ASSERT_TRUE(loading->run_loader(f.app(), LABEL));
  EXPECT_EQ(argument(scripts().back(), START), "null");
}

TEST_F(HighlighterLoadingTest, APageThatKeepsMovingIsLookedUpOneAddressAtATime) {
  loading->document_committed(f.app(), LABEL, "https://a.test/slow");
  ASSERT_TRUE(f.shell().run_posted_until([&] { return lists() == 1; }));
  for (const char* address : {"https://a.test/slow?p=2", "https://a.test/slow?p=3", "https://a.test/slow-marked"}) {
    loading->address_changed(f.app(), LABEL, address);
  }
  f.shell().run_posted_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(lists(), 1u);
  released_.set_value();
  settle(2);
  EXPECT_EQ(lists(), 2u);  // the first and the latest
  ASSERT_EQ(scripts().size(), 1u);
  EXPECT_EQ(Json::parse(argument(scripts()[0], START))["url"], "https://a.test/slow-marked");
}

TEST_F(HighlighterLoadingTest, ALookUpUnderWayIsDroppedWhenTheHighlightsChange) {
  loading->document_committed(f.app(), LABEL, "https://a.test/slow");
  ASSERT_TRUE(f.shell().run_posted_until([&] { return lists() == 1; }));
  ASSERT_TRUE(loading->run_loader(f.app(), LABEL, true));
  EXPECT_EQ(argument(scripts()[0], START), "null");
  released_.set_value();
  f.shell().run_posted_until([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(scripts().size(), 1u);  // the look-up's reply is dropped
}

}  // namespace
}  // namespace orvi
