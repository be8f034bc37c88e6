/*
 * Exercises tab web views in a running shell against a local page server: what a tab page can
 * reach, where its view lies, when its handlers are called and where its cookies are kept. The
 * fixture brings up the chrome page first, and the tests then add views to the "main" window
 * beside it. Handlers append what they hear to `loads` or to vectors local to a test. Loads,
 * layout and script effects arrive while the main loop runs, so tests wait in `run_until` for a
 * condition before they compare the records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "closed_port.h"
#include "fixtures/page_server.h"
#include "gui_app.h"

namespace orvi {
namespace {

using shell::LoadEvent;
using shell::Rect;
using test::GuiApp;
using test::PageServer;

constexpr const char* PLAIN_PAGE = "<!doctype html><title>plain</title><p>A tab page";
// A page that would hear the chrome's events if they were ever sent to it.
constexpr const char* HOOK_PAGE = R"(<!doctype html><title>hook</title><script>
  window.heard = [];
  window.__ORVI_INTERNALS__ = {deliver: (event, payload) => window.heard.push(event)};
</script>)";
// The links differ in their target: "away" navigates the tab itself, while "popup" asks for a new
// window. Both addresses contain "/plain", and the query tells them apart in the recorded lists.
constexpr const char* LINKS_PAGE = R"(<!doctype html><title>links</title>
  <a id="away" href="/plain">away</a><a id="popup" href="/plain?popup" target="_blank">popup</a>)";

class TabViews : public testing::Test {
 protected:
  // A fatal failure in SetUp makes googletest skip the test body, so the tests can rely on the
  // "ui" view being there.
  void SetUp() override { ASSERT_TRUE(gui.open_chrome()); }

  // Opens a tab web view and waits for its first page.
  void open(const std::string& label, const std::string& path, bool is_private = false,
            const Rect& bounds = {0, 84, 1100, 636}) {
    shell::TabViewOptions tab;
    tab.label = label;
    tab.url = server.url(path);
    tab.bounds = bounds;
    tab.is_private = is_private;
    // Every non-private tab opened here gets the same folder, which is what lets two of them share
    // cookies. A private tab is left without one.
    if (!is_private) tab.data_dir = *gui.app().paths.app_data_dir() / "webview_data";
    // The handler is called after open() has returned, so it keeps its own copy of the label and
    // reaches the records through the fixture.
    tab.handlers.on_page_load = [this, label](LoadEvent event, const std::string& url) {
      loads[label].emplace_back(event, url);
    };
    ASSERT_TRUE(gui.shell().add_tab_view("main", std::move(tab)).ok());
    // Any Finished event under the label ends the wait, and entries are not cleared between calls,
    // so give each tab in a test its own label. A Failed load does not count as finished.
    ASSERT_TRUE(gui.run_until([&] {
      return std::any_of(loads[label].begin(), loads[label].end(),
                         [](const auto& load) { return load.first == LoadEvent::Finished; });
    })) << label;
  }

  GuiApp gui;
  PageServer server{{{"/plain", PLAIN_PAGE}, {"/hook", HOOK_PAGE}, {"/links", LINKS_PAGE}}};
  std::map<std::string, std::vector<std::pair<LoadEvent, std::string>>> loads;
};

TEST_F(TabViews, APageInATabCannotReachTheCommandChannelOrTheChromeFiles) {
  open("browser-tab-tab-1", "/plain");
  // `typeof` and `?.` give "undefined" for a missing object instead of throwing, so the script
  // always returns three strings to compare.
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", R"(return [typeof window.__ORVI__, typeof window.__ORVI_INTERNALS__,
                                                 typeof (window.webkit?.messageHandlers?.orvi)];)"),
            Json::array({"undefined", "undefined", "undefined"}));
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", R"(
    try { await fetch('orvi://localhost/index.html'); return 'read'; } catch (failure) { return 'refused'; })"),
            "refused");

  // Nor can the tab be sent to the chrome page itself.
  ASSERT_TRUE(gui.shell().load_url("browser-tab-tab-1", "orvi://localhost/index.html").ok());
  // The list already ends in Finished from the first page, so the wait looks at the newest event,
  // not for a count. The empty check guards `back()`.
  ASSERT_TRUE(gui.run_until([&] {
    const auto& seen = loads["browser-tab-tab-1"];
    return !seen.empty() && seen.back().first == LoadEvent::Failed;
  }));
  EXPECT_EQ(loads["browser-tab-tab-1"].back().second, "orvi://localhost/index.html");
}

TEST_F(TabViews, EventsForTheChromeNeverReachATabPage) {
  open("browser-tab-tab-1", "/hook");
  ASSERT_EQ(gui.value_of("ui", R"(
    window.heard = [];
    await window.__ORVI__.event.listen('test-event', (e) => window.heard.push(e.event));
    return true;)"),
            true);

  ASSERT_TRUE(gui.shell().emit_to_ui("test-event", Json{{"n", 1}}).ok());
  // The chrome's copy is awaited first: once it has arrived, an empty list in the tab means the
  // event was not sent there, not that it was read too early.
  ASSERT_TRUE(gui.run_until([&] { return gui.value_of("ui", "return window.heard.length;") == 1; }));
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", "return window.heard;"), Json::array());
}

TEST_F(TabViews, ATabLiesAtItsBoundsAndHidesWhenAsked) {
  // Not the browser's active tab (tab-1 until one is chosen), which the
  // chrome's layout reports place, at start-up too: one came late, after the
  // view was opened, and moved it.
  open("browser-tab-tab-9", "/plain", false, {10, 150, 500, 300});
  // This layout report would put the active tab below an 84 pixel toolbar. Tab-9 is not active, so
  // it must stay at y = 150.
  ASSERT_TRUE(gui.invoke("sync_browser_bounds", {{"toolbarHeight", 84}, {"sideMenuWidth", 0}}).ok());
  auto allocated = [&](const Rect& r) { return gui.shell().allocation("browser-tab-tab-9") == r; };
  EXPECT_TRUE(gui.run_until([&] { return allocated({10, 150, 500, 300}); }));

  ASSERT_TRUE(gui.shell().set_bounds("browser-tab-tab-9", {20, 130, 400, 200}).ok());
  EXPECT_TRUE(gui.run_until([&] { return allocated({20, 130, 400, 200}); }));

  ASSERT_TRUE(gui.shell().set_visible("browser-tab-tab-9", false).ok());
  EXPECT_FALSE(gui.shell().is_mapped("browser-tab-tab-9"));
  // The page learns of the change in its own time, so its visibility is polled, while the widget's
  // mapped state is checked at once.
  EXPECT_TRUE(
      gui.run_until([&] { return gui.value_of("browser-tab-tab-9", "return document.visibilityState;") == "hidden"; }));
  ASSERT_TRUE(gui.shell().set_visible("browser-tab-tab-9", true).ok());
  EXPECT_TRUE(gui.shell().is_mapped("browser-tab-tab-9"));
  EXPECT_TRUE(gui.run_until(
      [&] { return gui.value_of("browser-tab-tab-9", "return document.visibilityState;") == "visible"; }));

  ASSERT_TRUE(gui.shell().close_webview("browser-tab-tab-9").ok());
  EXPECT_FALSE(gui.shell().has_webview("browser-tab-tab-9"));
  EXPECT_EQ(gui.shell().webview_labels(), std::vector<std::string>{"ui"});
  // The label is gone after the first close, so closing it again reports an error.
  EXPECT_FALSE(gui.shell().close_webview("browser-tab-tab-9").ok());
}

TEST_F(TabViews, AClosedTabTellsItsHandlersNothingMore) {
  std::vector<std::string> titles;
  shell::TabViewOptions tab;
  tab.label = "browser-tab-tab-1";
  tab.url = server.url("/plain");
  tab.is_private = true;
  tab.handlers.on_title_changed = [&titles](const std::string& title) { titles.push_back(title); };
  ASSERT_TRUE(gui.shell().add_tab_view("main", std::move(tab)).ok());
  ASSERT_TRUE(gui.run_until([&] { return !titles.empty(); }));

  // A handler of the test's own, connected after the tab's, tells when the
  // engine has reported the title change.
  auto view = shell::gtk::GRef<WebKitWebView>::retain(gui.shell().web_view("browser-tab-tab-1"));
  bool reported = false;
  // The swapped connection passes `&reported` as the first argument, and the `+` turns the lambda
  // into the plain function pointer that G_CALLBACK can cast. The first title has already arrived,
  // so only a later change sets the flag.
  const gulong barrier =
      g_signal_connect_swapped(view.get(), "notify::title", G_CALLBACK(+[](bool* flag) { *flag = true; }), &reported);
  // The closed view itself goes on the main queue only after this work: it
  // is still there when the engine reports.
  gui.shell().post_to_main([&] {
    // The script is started but not awaited, so the tab is closed before its title change is
    // reported.
    ASSERT_TRUE(gui.shell().evaluate_script("browser-tab-tab-1", "document.title = 'after closing';").ok());
    ASSERT_TRUE(gui.shell().close_webview("browser-tab-tab-1").ok());
    EXPECT_TRUE(gui.run_until([&] { return reported; }));
  });
  // Runs the posted work. An ASSERT that fails inside the lambda leaves only the lambda, so the
  // flag is checked again out here.
  ASSERT_TRUE(gui.run_until([&] { return reported; }));
  // Had the closed tab's handler still been called, "after closing" would be a second entry.
  EXPECT_EQ(titles, std::vector<std::string>{"plain"});
  // The handler writes to a local variable, so it must be disconnected before the test returns.
  g_signal_handler_disconnect(view.get(), barrier);
}

TEST_F(TabViews, ANonPrivateTabWithoutADataFolderIsRefused) {
  shell::TabViewOptions tab;
  tab.label = "browser-tab-tab-1";
  tab.url = server.url("/plain");
  auto added = gui.shell().add_tab_view("main", tab);
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error(), "a non-private tab needs a data folder");
  // The refusal leaves no half-made view behind: only the chrome's remains.
  EXPECT_EQ(gui.shell().webview_labels(), std::vector<std::string>{"ui"});
}

TEST_F(TabViews, PrivateTabsKeepTheirCookiesToThemselves) {
  open("browser-tab-tab-1", "/plain");
  open("browser-tab-tab-2", "/plain", true);
  open("browser-tab-tab-3", "/plain");
  ASSERT_EQ(gui.value_of("browser-tab-tab-2", "document.cookie = 'secret=private; path=/'; return document.cookie;"),
            "secret=private");
  ASSERT_EQ(gui.value_of("browser-tab-tab-1", "document.cookie = 'shared=kept; path=/'; return document.cookie;"),
            "shared=kept");
  // Set by the host through tab-1 and looked for in tab-3. The domain has to match the host the
  // pages come from, or tab-3 would not see the cookie.
  ASSERT_TRUE(gui.shell().set_cookie("browser-tab-tab-1", {"given", "by-host", "127.0.0.1"}).ok());

  // Non-private tabs share one store, kept on disk.
  std::string seen;
  // `seen` lives outside the lambda so that the last value read is printed on failure and can be
  // searched for the private cookie afterwards.
  EXPECT_TRUE(gui.run_until([&] {
    seen = gui.value_of("browser-tab-tab-3", "return document.cookie;").get<std::string>();
    return seen.find("shared=kept") != std::string::npos && seen.find("given=by-host") != std::string::npos;
  })) << seen;
  EXPECT_EQ(seen.find("secret"), std::string::npos) << seen;
  EXPECT_EQ(gui.value_of("browser-tab-tab-2", "return document.cookie;"), "secret=private");
  const auto store = *gui.app().paths.app_data_dir() / "webview_data" / "cookies.sqlite";
  // The file may appear later than the cookie shows up in the other tab, so its existence is
  // polled too.
  EXPECT_TRUE(gui.run_until([&] { return std::filesystem::exists(store); })) << store;
}

TEST_F(TabViews, TheHandlersHearWhatThePageDoes) {
  std::vector<std::string> asked, new_windows, titles;
  shell::TabViewOptions tab;
  tab.label = "browser-tab-tab-1";
  tab.url = server.url("/links");
  tab.data_dir = *gui.app().paths.app_data_dir() / "webview_data";
  // Returning false refuses the navigation: "/links" passes, while "/plain" is recorded and then
  // refused.
  tab.handlers.on_navigation = [&](const std::string& url) {
    asked.push_back(url);
    return url.find("/plain") == std::string::npos;  // the blocker: no /plain
  };
  tab.handlers.on_new_window = [&](const std::string& url) { new_windows.push_back(url); };
  tab.handlers.on_title_changed = [&](const std::string& title) { titles.push_back(title); };
  tab.handlers.on_page_load = [&](LoadEvent event, const std::string& url) { loads["tab"].emplace_back(event, url); };
  ASSERT_TRUE(gui.shell().add_tab_view("main", std::move(tab)).ok());
  ASSERT_TRUE(gui.run_until([&] { return loads["tab"].size() >= 2 && !titles.empty(); }));
  EXPECT_EQ(loads["tab"],
            (std::vector<std::pair<LoadEvent, std::string>>{{LoadEvent::Started, server.url("/links")},
                                                            {LoadEvent::Finished, server.url("/links")}}));
  EXPECT_EQ(titles, std::vector<std::string>{"links"});

  // Scripts the host evaluates count as the user's doing, so the popup is asked for.
  ASSERT_TRUE(gui.shell().evaluate_script("browser-tab-tab-1", "document.getElementById('popup').click();").ok());
  // The refused navigation leaves this document in place, so the page can still answer the calls
  // that follow.
  gui.value_of("browser-tab-tab-1", "document.getElementById('away').click();");
  ASSERT_TRUE(gui.run_until([&] { return !new_windows.empty() && asked.size() >= 2; }));
  EXPECT_EQ(new_windows, std::vector<std::string>{server.url("/plain?popup")});
  EXPECT_EQ(asked.back(), server.url("/plain"));
  EXPECT_EQ(*gui.shell().current_url("browser-tab-tab-1"), server.url("/links"));  // refused: the page stays
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", "return document.title;"), "links");
  // A new-window request only reaches the handler, and this one opens nothing, so no third view
  // appears.
  EXPECT_EQ(gui.shell().webview_labels(), (std::vector<std::string>{"browser-tab-tab-1", "ui"}));

  // A page that cannot be reached ends as a failed load.
  const test::ClosedPort closed;
  const std::string unreachable = closed.url("/gone");
  ASSERT_TRUE(gui.shell().load_url("browser-tab-tab-1", unreachable).ok());
  // Entries 0 and 1 are Started and Finished for "/links". The refused click must have added none,
  // so this load's events are entries 2 and 3.
  ASSERT_TRUE(gui.run_until([&] { return loads["tab"].size() >= 4; }));
  EXPECT_EQ(loads["tab"][2].first, LoadEvent::Started);
  EXPECT_EQ(loads["tab"][3], std::make_pair(LoadEvent::Failed, unreachable));
}

}  // namespace
}  // namespace orvi
