/*
 * Runs the clear_browsing_data and clear_site_data commands in a fake app and checks both what
 * goes and what stays. Each case seeds tabs, cookies, saved state or files, invokes a command by
 * name, then reads the result back from the fake shell and the reloaded state. Clearing a site has
 * two parts: its cookies are deleted through the shell, and the rest goes through a clearing that
 * the shell records per web view label. The active tab id picks the store, so it has to be set
 * before the command is invoked.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/data_folders.h"
#include "browser/open_page.h"
#include "support/fake_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using shell::Cookie;
using test::FakeApp;

// Lists the cookies as name@domain in the store's own order, so comparisons depend on that order.
// The domain is shown as stored: a leading dot would stay visible.
std::vector<std::string> cookie_names(FakeApp& f, const std::string& label) {
  std::vector<std::string> names;
  for (const auto& c : f.shell().webview(label).cookies) names.push_back(c.name + "@" + c.domain);
  return names;
}

// The seed fills the parts that must go and the parts that must stay, so clearing too much fails
// as surely as clearing too little.
TEST(ClearBrowsingData, EmptiesTheStoresHistoryAndLastAddressAndKeepsTheRest) {
  FakeApp f;
  f.open_main_window();
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  (void)f.shell().set_cookie("browser-tab-tab-1", Cookie{"sid", "1", "a.test"});
  (void)f.shell().set_title("main", "Orvi Browser \u2014 A");
  (void)update_state(f.app(), [](BrowserState& s) {
    s.last_url = "https://a.test/";
    s.history = {"https://a.test/", "https://b.test/"};
    s.bookmarks = {{"A", "https://a.test/"}};
    s.downloads = {{"f.pdf", "https://a.test/f.pdf", "/d/f.pdf", "finished"}};
    s.site_permissions = {{"https://a.test", {{"camera", "allow"}}}};
    s.theme = "dark";
  });

  // Success answers a JSON null, not an object.
  ASSERT_EQ(f.invoke("clear_browsing_data").value(), Json());
  EXPECT_EQ(f.shell().data_clears, 1);
  EXPECT_TRUE(f.shell().webview("browser-tab-tab-1").cookies.empty());
  // The tab is hidden but not closed: the last check of this test still finds its web view.
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-1").visible);
  EXPECT_EQ(f.shell().windows.at("main").title, "Orvi Browser");
  // Read back through load_state, so the checks see what was saved and not the values set above.
  const auto state = load_state(f.app());
  EXPECT_TRUE(state.history.empty());
  // The last address becomes absent, which is not the same as an empty string.
  EXPECT_EQ(state.last_url, std::nullopt);
  EXPECT_EQ(state.bookmarks.size(), 1u);
  EXPECT_EQ(state.downloads.size(), 1u);
  EXPECT_EQ(state.site_permissions.size(), 1u);
  EXPECT_EQ(state.theme, "dark");
  EXPECT_TRUE(f.shell().has_webview("browser-tab-tab-1"));
}

TEST(ClearBrowsingData, RemovesTheDataFolderOnlyWhenNoLiveStoreHoldsIt) {
  // Left by an earlier run; no store of this run holds it.
  FakeApp idle;
  idle.open_main_window();
  // Only the main window is open and no tab was ever navigated, so this file can be removed from
  // disk.
  const auto stale = idle.data_dir() / "webview_data" / "cookies.sqlite";
  test::write_file(stale, "old cookies");
  ASSERT_EQ(idle.invoke("clear_browsing_data").value(), Json());
  EXPECT_FALSE(std::filesystem::exists(stale));
  // The folder itself must be there afterwards, with the old file gone from it.
  EXPECT_TRUE(std::filesystem::is_directory(idle.data_dir() / "webview_data"));

  // A non-private tab's store keeps its files open: they stay, emptied by it.
  FakeApp live;
  live.open_main_window();
  ASSERT_TRUE(live.invoke("navigate_to", {{"url", "https://a.test/"}}).ok());
  const auto open_file = live.data_dir() / "webview_data" / "cookies.sqlite";
  test::write_file(open_file, "held by the engine");
  // Closing the tab does not release the folder: the store it started still counts as live, so the
  // clearing below must leave the files alone.
  ASSERT_TRUE(live.invoke("close_tab", {{"tabId", "tab-1"}}).ok());
  ASSERT_EQ(live.invoke("clear_browsing_data").value(), Json());
  EXPECT_EQ(live.shell().data_clears, 1);
  // The fake store never touches this file, so unchanged text shows that the command did not
  // delete or rewrite it.
  EXPECT_EQ(test::read_file(open_file), "held by the engine");
}

// Lists the recorded clearings as host@label in call order, which shows both the site and the
// store that was asked.
std::vector<std::string> site_clears(FakeApp& f) {
  std::vector<std::string> seen;
  for (const auto& clear : f.shell().site_data_clears) seen.push_back(clear.host + "@" + clear.label);
  return seen;
}

// The popover that asks is the active tab's: a private tab's clearing must
// not reach the other tabs' store, nor theirs spare it.
TEST(ClearSiteData, ClearsTheSiteInTheActiveTabsStoreOnly) {
  FakeApp f;
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  f.open_tab_view("browser-tab-tab-2", "https://b.test/");
  // Both stores get the same four cookies, so any difference afterwards comes from the choice of
  // store.
  for (const auto& label : {"browser-tab-tab-1", "browser-tab-tab-2"}) {
    (void)f.shell().set_cookie(label, Cookie{"host", "1", "a.test"});
    (void)f.shell().set_cookie(label, Cookie{"domain", "2", ".a.test"});
    (void)f.shell().set_cookie(label, Cookie{"other", "3", "b.test"});
    (void)f.shell().set_cookie(label, Cookie{"sub", "4", "www.a.test"});
  }
  // A bare host name is read as https.
  ASSERT_EQ(f.invoke("clear_site_data", {{"origin", "  a.test "}}).value(), Json());
  EXPECT_EQ(cookie_names(f, "browser-tab-tab-1"), (std::vector<std::string>{"other@b.test", "sub@www.a.test"}));
  EXPECT_EQ(cookie_names(f, "browser-tab-tab-2").size(), 4u);
  EXPECT_EQ(site_clears(f), (std::vector<std::string>{"a.test@browser-tab-tab-1"}));

  // The second tab becomes active, so the same command now works on its store. The port 8443 plays
  // no part in matching cookies and is missing from the recorded host.
  set_active_tab_id(f.app(), "tab-2");
  ASSERT_EQ(f.invoke("clear_site_data", {{"origin", "https://www.a.test:8443"}}).value(), Json());
  // The cookies a request would carry go here; the rest of the site's data,
  // the parent's host cookie with it, is the store's part of the clearing.
  EXPECT_EQ(cookie_names(f, "browser-tab-tab-2"), (std::vector<std::string>{"host@a.test", "other@b.test"}));
  EXPECT_EQ(cookie_names(f, "browser-tab-tab-1"), (std::vector<std::string>{"other@b.test", "sub@www.a.test"}));
  EXPECT_EQ(site_clears(f), (std::vector<std::string>{"a.test@browser-tab-tab-1", "www.a.test@browser-tab-tab-2"}));
}

// Every step is tried, so that what can be removed is; the answer is the
// first failure, for the popover not to say the site was cleared.
TEST(ClearSiteData, AnswersTheFirstFailureOnceEveryStepIsTried) {
  // Maps a shell step to the error it is made to give. The count is of recorded clearings, so it
  // is 0 where that step itself fails.
  struct Case {
    std::map<std::string, std::string> failures;
    std::string answer;
    std::vector<std::string> cookies_left;
    std::size_t site_clears;
  };
  // In the last row both steps fail and the cookie error is the answer, because cookies are
  // handled first. In the second row the locked cookie stays, yet one site clearing is still
  // recorded.
  for (const auto& [failures, answer, cookies_left, site_clears] : std::vector<Case>{
           {{{"clear_site_data", "removal refused"}}, "removal refused", {"other@b.test"}, 0},
           {{{"delete_cookie", "cookie locked"}}, "cookie locked", {"site@a.test", "other@b.test"}, 1},
           {{{"get_cookies", "store unreadable"}}, "store unreadable", {"site@a.test", "other@b.test"}, 1},
           {{{"get_cookies", "store unreadable"}, {"clear_site_data", "removal refused"}},
            "store unreadable",
            {"site@a.test", "other@b.test"},
            0},
       }) {
    SCOPED_TRACE(answer);
    FakeApp f;
    f.open_tab_view("browser-tab-tab-1", "https://a.test/");
    (void)f.shell().set_cookie("browser-tab-tab-1", Cookie{"site", "1", "a.test"});
    (void)f.shell().set_cookie("browser-tab-tab-1", Cookie{"other", "2", "b.test"});
    // Set only once the cookies are in place, so the failures hit the command and not the seeding.
    for (const auto& [step, text] : failures) f.shell().failures[step] = text;
    auto r = f.invoke("clear_site_data", {{"origin", "https://a.test"}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), answer);
    EXPECT_EQ(cookie_names(f, "browser-tab-tab-1"), cookies_left);
    EXPECT_EQ(f.shell().site_data_clears.size(), site_clears);
  }
}

TEST(ClearSiteData, RefusesAnOriginThatIsNoAddressEvenWithHttps) {
  FakeApp f;
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  (void)f.shell().set_cookie("browser-tab-tab-1", Cookie{"host", "1", "a.test"});
  // Blanks alone trim down to an empty host, a blank inside a name is a forbidden character, and
  // the last one is an IPv6 address without its closing bracket.
  for (const auto& [origin, text] :
       std::vector<std::pair<std::string, std::string>>{{"   ", "Invalid origin: empty host"},
                                                        {"exa mple.com", "Invalid origin: invalid domain character"},
                                                        {"[::1", "Invalid origin: invalid IPv6 address"}}) {
    auto r = f.invoke("clear_site_data", {{"origin", origin}});
    ASSERT_FALSE(r.ok()) << origin;
    EXPECT_EQ(r.error(), text);
  }
  // A refused origin stops the command before any step, so the cookie is still there.
  EXPECT_EQ(f.shell().webview("browser-tab-tab-1").cookies.size(), 1u);
  // Without a web view for the active tab there is no store to clear, and
  // the site's data is not gone.
  set_active_tab_id(f.app(), "tab-9");
  // The origin is valid this time, so the error can only come from the missing web view.
  auto r = f.invoke("clear_site_data", {{"origin", "a.test"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "webview not found");
  EXPECT_EQ(f.shell().webview("browser-tab-tab-1").cookies.size(), 1u);
  EXPECT_TRUE(f.shell().site_data_clears.empty());
}

}  // namespace
}  // namespace orvi
