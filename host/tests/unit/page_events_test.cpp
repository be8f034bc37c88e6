#include <gtest/gtest.h>

#include <filesystem>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/page_events.h"
#include "support/fake_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using shell::LoadEvent;
using test::FakeApp;

constexpr const char* TAB = "tab-2";
constexpr const char* LABEL = "browser-tab-tab-2";

// In WebKit's order for a load the page starts itself: the view still shows
// the old address when the load starts and takes the new one at commit, which
// comes before the finish and never for a load that ends without a page.
void load(FakeApp& f, bool is_private, const std::string& url, std::vector<LoadEvent> steps) {
  for (auto step : steps) {
    if (step == LoadEvent::Finished) f.shell().webview(LABEL).url = url;
    handle_tab_page_load(f.app(), TAB, LABEL, is_private, step, url);
  }
}

TEST(PageLoad, ReportsAWebPageAtStartAndFinish) {
  FakeApp f;
  f.open_tab_view(LABEL, "https://example.com/");
  std::vector<std::string> reapplied;
  f.browser().hooks.inject_cached_css_if_present = [&](App&, const std::string& label, const std::string& url) {
    reapplied.push_back(label + " " + url);
  };
  load(f, false, "https://example.com/a", {LoadEvent::Started, LoadEvent::Finished});
  EXPECT_EQ(f.shell().event_lines(), (std::vector<std::string>{
                                         R"(browser-blocked-count {"count":0,"tabId":"tab-2"})",
                                         R"(browser-loading {"loading":true,"tabId":"tab-2"})",
                                         R"(browser-navigated {"tabId":"tab-2","url":"https://example.com/a"})",
                                         R"(browser-loading {"loading":false,"tabId":"tab-2"})",
                                         R"(browser-navigated {"tabId":"tab-2","url":"https://example.com/a"})",
                                     }));
  EXPECT_EQ(reapplied, (std::vector<std::string>{"browser-tab-tab-2 https://example.com/a"}));
  const auto state = load_state(f.app());
  EXPECT_EQ(state.history, (std::vector<std::string>{"https://example.com/a"}));
  EXPECT_EQ(state.last_url, "https://example.com/a");
  EXPECT_EQ(f.browser().blocked_counts.at(TAB), 0u);
}

TEST(PageLoad, PrefersTheWebViewsAddressToTheEvents) {
  FakeApp f;
  f.open_tab_view(LABEL, "https://example.com/after-redirect");
  handle_tab_page_load(f.app(), TAB, LABEL, false, LoadEvent::Finished, "https://example.com/before");
  EXPECT_EQ(load_state(f.app()).history, (std::vector<std::string>{"https://example.com/after-redirect"}));

  f.shell().failures["current_url"] = "gone";
  handle_tab_page_load(f.app(), TAB, LABEL, false, LoadEvent::Finished, "https://example.com/reported");
  EXPECT_EQ(load_state(f.app()).history.front(), "https://example.com/reported");
}

TEST(PageLoad, KeepsBlankNoiseAndPrivatePagesOutOfTheHistory) {
  struct Case {
    std::string url;
    bool is_private;
    bool navigated;
  };
  const std::vector<Case> cases = {
      {"about:blank", false, false},
      {"https://www.example.com/_/bscframe?x", false, false},
      {"https://consent.google.com/ml", false, false},
      {"file:///tmp/page.html", false, false},
      {"https://example.com/", true, true},
  };
  for (const auto& c : cases) {
    FakeApp f;
    f.open_tab_view(LABEL, c.url);
    load(f, c.is_private, c.url, {LoadEvent::Started, LoadEvent::Finished});
    EXPECT_EQ(f.shell().events_named("browser-navigated").size(), c.navigated ? 2u : 0u) << c.url;
    EXPECT_EQ(f.shell().events_named("browser-loading").size(), 2u) << c.url;
    EXPECT_EQ(f.shell().events_named("browser-blocked-count").size(), 1u) << c.url;
    const auto state = load_state(f.app());
    EXPECT_TRUE(state.history.empty()) << c.url;
    EXPECT_FALSE(state.last_url.has_value()) << c.url;
  }
}

TEST(PageLoad, AnAddressTooLongToKeepIsFollowedButNotStored) {
  // A page that moves itself to a 2 MB address: the chrome still follows it,
  // but the state file does not grow by it.
  FakeApp f;
  record_navigation(f.app(), "https://example.com/before");
  const std::string address = "https://example.com/?q=" + std::string(2 * 1024 * 1024, 'a');
  f.open_tab_view(LABEL, address);
  load(f, false, address, {LoadEvent::Started, LoadEvent::Finished});

  const auto navigated = f.shell().events_named("browser-navigated");
  ASSERT_EQ(navigated.size(), 2u);
  EXPECT_EQ(navigated[1].payload, (Json{{"tabId", TAB}, {"url", address}}));
  const auto state = load_state(f.app());
  EXPECT_EQ(state.history, (std::vector<std::string>{"https://example.com/before"}));
  EXPECT_EQ(state.last_url, "https://example.com/before");
  finish_state_writes(f.app());
  EXPECT_LT(std::filesystem::file_size(f.data_dir() / "browser_state.json"), 4096u);
}

TEST(PageLoad, ALoadWithoutAPageIsNotReportedAsOne) {
  // As WebKit reports a response turned into a download: the load starts,
  // then fails instead of finishing.
  FakeApp f;
  f.open_tab_view(LABEL, "https://example.com/file.zip");
  int reapplied = 0;
  f.browser().hooks.inject_cached_css_if_present = [&](App&, const std::string&, const std::string&) { ++reapplied; };

  load(f, false, "https://example.com/file.zip", {LoadEvent::Started});
  // At its start a load cannot tell that it will end without a page.
  EXPECT_EQ(f.shell().event_lines(), (std::vector<std::string>{
                                         R"(browser-blocked-count {"count":0,"tabId":"tab-2"})",
                                         R"(browser-loading {"loading":true,"tabId":"tab-2"})",
                                         R"(browser-navigated {"tabId":"tab-2","url":"https://example.com/file.zip"})",
                                     }));
  const auto started = load_state(f.app());

  f.shell().events.clear();
  load(f, false, "https://example.com/file.zip", {LoadEvent::Failed});
  EXPECT_EQ(f.shell().event_lines(),
            (std::vector<std::string>{R"(browser-loading {"loading":false,"tabId":"tab-2"})"}));
  const auto failed = load_state(f.app());
  EXPECT_EQ(failed.history, started.history);
  EXPECT_EQ(failed.last_url, started.last_url);
  EXPECT_EQ(reapplied, 0);
}

// A certificate refused, a host not found: the engine shows its own error
// page at the address that failed. That page is not the site's: nothing is
// re-applied to it, and the chrome hears that the load failed.
TEST(PageLoad, TheEnginesErrorPageIsToldAsAFailedLoad) {
  FakeApp f;
  const std::string address = "https://self-signed.example/a";
  f.open_tab_view(LABEL, address);
  int reapplied = 0;
  f.browser().hooks.inject_cached_css_if_present = [&](App&, const std::string&, const std::string&) { ++reapplied; };

  load(f, false, address, {LoadEvent::Started, LoadEvent::Failed, LoadEvent::Started});
  const auto before = load_state(f.app());
  f.shell().events.clear();
  load(f, false, address, {LoadEvent::ErrorPage});
  EXPECT_EQ(f.shell().event_lines(), (std::vector<std::string>{
                                         R"(browser-loading {"loading":false,"tabId":"tab-2"})",
                                         R"(browser-load-failed {"tabId":"tab-2","url":")" + address + R"("})",
                                     }));
  EXPECT_EQ(reapplied, 0);
  EXPECT_EQ(load_state(f.app()).history, before.history);
}

TEST(History, NewestFirstWithoutDuplicatesCappedAtFifty) {
  FakeApp f;
  for (int i = 0; i < 50; ++i) record_navigation(f.app(), "https://example.com/" + std::to_string(i));
  EXPECT_EQ(load_state(f.app()).history.size(), 50u);

  record_navigation(f.app(), "https://example.com/new");
  auto history = load_state(f.app()).history;
  ASSERT_EQ(history.size(), 50u);
  EXPECT_EQ(history.front(), "https://example.com/new");
  EXPECT_EQ(history.back(), "https://example.com/1");

  record_navigation(f.app(), "https://example.com/25");
  history = load_state(f.app()).history;
  EXPECT_EQ(history.size(), 50u);
  EXPECT_EQ(history[0], "https://example.com/25");
  EXPECT_EQ(history[1], "https://example.com/new");
  EXPECT_EQ(std::count(history.begin(), history.end(), "https://example.com/25"), 1);

  record_navigation(f.app(), "https://example.com/NEW");
  EXPECT_EQ(load_state(f.app()).history[1], "https://example.com/25");
  record_navigation(f.app(), "about:blank");
  const auto state = load_state(f.app());
  EXPECT_EQ(state.history[0], "https://example.com/NEW");
  EXPECT_EQ(state.last_url, "https://example.com/NEW");
}

TEST(History, KeepsAddressesOfUpTo65536Bytes) {
  const std::string base = "https://example.com/";
  const std::string longest = base + std::string(65536 - base.size(), 'a');
  FakeApp f;
  record_navigation(f.app(), longest);
  record_navigation(f.app(), longest + "a");
  const auto state = load_state(f.app());
  EXPECT_EQ(state.history, std::vector<std::string>{longest});
  EXPECT_EQ(state.last_url, longest);
}

TEST(History, TheAddressAlreadyAtTheFrontLeavesTheFileAlone) {
  FakeApp f;
  const auto file = f.data_dir() / "browser_state.json";
  BrowserState saved;
  saved.history = {"https://example.com/a", "https://example.com/b"};
  saved.last_url = "https://example.com/a";
  save_state(f.app(), saved);
  const auto before = test::inode_of(file);
  ASSERT_TRUE(before.has_value());
  // Each step of one load records the address again.
  record_navigation(f.app(), "https://example.com/a");
  EXPECT_EQ(test::inode_of(file), before);

  // Front of the history but not the last address: recorded.
  saved.last_url.reset();
  save_state(f.app(), saved);
  record_navigation(f.app(), "https://example.com/a");
  EXPECT_EQ(load_state(f.app()).last_url, "https://example.com/a");
}

TEST(Title, NamesTheWindowForTheActiveTabOnly) {
  struct Case {
    std::string title;
    std::string window_title;
  };
  const std::vector<Case> cases = {
      {"Example Domain", "Orvi Browser \u2014 Example Domain"},
      {"  padded\t", "Orvi Browser \u2014 padded"},
      {"   ", "Orvi Browser"},
      {"", "Orvi Browser"},
  };
  for (const auto& c : cases) {
    FakeApp f;
    f.open_main_window();
    set_active_tab_id(f.app(), TAB);
    handle_tab_title_change(f.app(), TAB, c.title);
    EXPECT_EQ(f.shell().windows.at("main").title, c.window_title) << c.title;
    ASSERT_EQ(f.shell().events.size(), 1u);
    EXPECT_EQ(f.shell().events[0].name, "browser-title-changed");
    EXPECT_EQ(f.shell().events[0].payload, (Json{{"tabId", TAB}, {"title", c.title}}));
  }

  FakeApp f;
  f.open_main_window();
  set_active_tab_id(f.app(), "tab-1");
  handle_tab_title_change(f.app(), TAB, "Background");
  EXPECT_EQ(f.shell().windows.at("main").title, "Orvi Browser");
  EXPECT_EQ(f.shell().events_named("browser-title-changed").size(), 1u);
}

TEST(NewWindow, LoadsWebAddressesInTheSameTabOnTheMainLoop) {
  FakeApp f;
  f.open_tab_view("browser-tab-tab-1", "https://one.test/");
  f.open_tab_view(LABEL, "https://two.test/");
  set_active_tab_id(f.app(), "tab-1");

  handle_tab_new_window(f.app(), TAB, false, "mailto:someone@example.com");
  handle_tab_new_window(f.app(), TAB, false, "about:blank");
  EXPECT_EQ(f.shell().run_posted(), 0u);

  handle_tab_new_window(f.app(), TAB, false, "https://popup.test/page");
  EXPECT_TRUE(f.shell().webview(LABEL).loads.empty());  // nothing from inside the engine's signal
  EXPECT_EQ(f.shell().run_posted(), 1u);
  EXPECT_EQ(f.shell().webview(LABEL).loads, (std::vector<std::string>{"https://popup.test/page"}));
  EXPECT_EQ(active_tab_id(f.app()), TAB);
  EXPECT_TRUE(f.shell().webview(LABEL).visible);
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-1").visible);
  EXPECT_EQ(f.shell().webviews.size(), 3u);  // ui and the two tabs: no new window
}

}  // namespace
}  // namespace orvi
