/*
 * Follows `navigate_to` from the address it is given to the tab's web view, the events sent to the
 * chrome and the stored history. Opening a page only starts a load: the tests then play the
 * engine's part, by calling the view's handlers or by letting the fake shell finish or fail the
 * load, and the address and history change at that point. Private tabs, reused views and failures
 * take the same path with different results. Most checks read state that builds up in one
 * `FakeApp`, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/data_folders.h"
#include "browser/new_tab_links.h"
#include "browser/open_page.h"
#include "browser/page_events.h"
#include "browser/page_requests.h"
#include "browser/tab_bootstrap.h"
#include "support/fake_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using shell::Rect;
using test::FakeApp;

// The page's area below the chrome in the fake main window: it starts at y 84 and ends at 84 + 636
// = 720.
const Rect CONTENT{0, 84, 1100, 636};

// Returns the payloads in the order sent, since the last clearing of the shell's events, so tests
// can compare both the addresses and their sequence.
std::vector<std::string> navigated(FakeApp& f) {
  std::vector<std::string> out;
  for (const auto& e : f.shell().events_named("browser-navigated")) out.push_back(e.payload.dump());
  return out;
}

// Hooks of the highlights and cloud-account subsystems that note what they were
// asked, and whether the web view was showing at that moment.
struct RecordingHooks {
  std::vector<std::string> cookies;
  std::vector<std::string> highlighter;

  // The lambdas keep `this` and a reference to the app, so the recorder must stay where it is and
  // outlive any call that runs a hook.
  explicit RecordingHooks(FakeApp& f) {
    f.browser().hooks.highlighter_page_address = [this](App&, const std::string& label, const std::string& url,
                                                        bool new_document) {
      highlighter.push_back(label + (new_document ? " document " : " address ") + url);
    };
    f.browser().hooks.run_highlighter_loader = [this](App&, const std::string& label, bool) {
      highlighter.push_back(label + " loader");
      return true;
    };
    // Visibility is read inside the hook because it has changed again by the time a test could
    // look.
    f.browser().hooks.apply_session_cookie_to_webview = [this, &f](App&, const std::string& label) {
      cookies.push_back(label + (f.shell().webview(label).visible ? " shown" : " hidden"));
    };
  }
};

TEST(NavigateTo, RefusesWhatIsNotAWebAddressAndChangesNothing) {
  // A text without a colon has no scheme and counts as relative, whereas `localhost:8080` parses
  // with `localhost` as its scheme. `FILE` is reported in lower case, and 99999 exceeds the
  // largest port, 65535.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"example.com", "Invalid URL: relative URL without a base"},
      {"   ", "Invalid URL: relative URL without a base"},
      {"https://", "Invalid URL: empty host"},
      {"https://example.com:99999/", "Invalid URL: invalid port number"},
      {"localhost:8080", "Unsupported URL scheme: localhost"},
      {"about:blank", "Unsupported URL scheme: about"},
      {"ftp://example.com/file", "Unsupported URL scheme: ftp"},
      {"FILE:///etc/passwd", "Unsupported URL scheme: file"},
      {"redevazezir://shortcut?key=t", "Unsupported URL scheme: redevazezir"},
  };
  for (const auto& [url, message] : cases) {
    FakeApp f;
    f.open_main_window();
    // A working tab comes first, so that a refused address has an active tab, a visible view and a
    // view count it could wrongly change.
    ASSERT_TRUE(f.invoke("navigate_to", {{"url", "https://first.test/"}, {"tabId", "tab-3"}}).ok());
    f.shell().events.clear();
    auto r = f.invoke("navigate_to", {{"url", url}, {"tabId", "tab-7"}});
    ASSERT_FALSE(r.ok()) << url;
    EXPECT_EQ(r.error(), message) << url;
    EXPECT_EQ(active_tab_id(f.app()), "tab-3") << url;
    EXPECT_TRUE(f.shell().webview("browser-tab-tab-3").visible) << url;
    // The main window's own view and tab-3's; none was made for tab-7.
    EXPECT_EQ(f.shell().webviews.size(), 2u) << url;
    EXPECT_TRUE(f.shell().events.empty()) << url;
  }
}

TEST(NavigateTo, CreatesTheTabWebViewWithItsWholeSetUp) {
  FakeApp f;
  f.open_main_window();
  RecordingHooks hooks(f);
  (void)update_state(f.app(), [](BrowserState& s) { s.user_agent = "Custom Agent/2 (X11)"; });

  // The address is trimmed and normalised: scheme and host go to lower case and an empty path
  // becomes `/`. A null `isPrivate` counts as false.
  auto r = f.invoke("navigate_to", {{"url", " \n HTTPS://Example.COM \t"}, {"tabId", "tab-5"}, {"isPrivate", nullptr}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->is_null());

  auto& view = f.shell().webview("browser-tab-tab-5");
  EXPECT_EQ(view.window, "main");
  EXPECT_EQ(view.options.url, "https://example.com/");
  EXPECT_EQ(view.bounds, CONTENT);
  // The view is created at its final place, not created elsewhere and moved.
  EXPECT_EQ(view.options.bounds, CONTENT);
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.options.user_agent, "Custom Agent/2 (X11)");
  EXPECT_FALSE(view.options.is_private);
  // Exact equality matters here: an extra script at document start would run in each page the tab
  // opens.
  EXPECT_EQ(view.options.init_scripts, (std::vector<std::string>{tab_bootstrap_script()}));
  // The highlighter's loader comes only when the page needs it; what the
  // top-level document asks of the browser, and the user's clicks that open
  // new tabs, come through worlds of their own.
  const std::vector<shell::WorldScript> own_worlds = {{std::string(PAGE_REQUESTS_WORLD), page_requests_script()},
                                                      {std::string(NEW_TAB_LINKS_WORLD), new_tab_links_script()}};
  EXPECT_EQ(view.options.world_scripts, own_worlds);
  EXPECT_TRUE(view.options.handlers.on_notification);
  EXPECT_EQ(view.options.world_channels,
            (std::vector<std::string>{std::string(HIGHLIGHTS_WORLD), std::string(CSS_CAPTURE_WORLD)}));
  auto data_dir = webview_data_dir(f.app());
  ASSERT_TRUE(data_dir.ok());
  EXPECT_EQ(view.options.data_dir, *data_dir);
  const auto& handlers = view.options.handlers;
  EXPECT_TRUE(handlers.on_navigation && handlers.on_page_load && handlers.on_title_changed && handlers.on_new_window &&
              handlers.on_world_message && handlers.on_command_key);
  // The address is the tab's, and a visit, once the page commits there.
  EXPECT_TRUE(load_state(f.app()).history.empty());
  // The view exists and its load was requested, yet nothing has committed, so neither history nor
  // chrome has heard of it.
  EXPECT_TRUE(navigated(f).empty());
  // Both addresses are announced to the chrome and the highlighter, but only the new document is a
  // visit. The `#more` change stays within the same document and adds no history entry.
  handlers.on_page_address("https://example.com/next", shell::AddressChange::NewDocument);
  handlers.on_page_address("https://example.com/next#more", shell::AddressChange::SameDocument);
  handlers.on_mouse_pressed();
  // A middle or Ctrl press: the click that follows is watched in a world of
  // the browser's own.
  handlers.on_new_tab_press(shell::NewTabPress::MiddleButton);
  ASSERT_EQ(view.world_scripts.size(), 1u);
  EXPECT_EQ(view.world_scripts[0].world, NEW_TAB_LINKS_WORLD);
  // The script checks `isTrusted`, which browsers set to false on events that page scripts
  // dispatch, so a synthetic click can be told from a real one.
  EXPECT_NE(view.world_scripts[0].source.find("event.isTrusted"), std::string::npos);
  // The 1 is the number of this press in the tab; the page's world quotes it back in its
  // `open-tab` message.
  EXPECT_TRUE(view.world_scripts[0].source.ends_with("window.__orviNewTabLinks.expect(1, 'middle');"));
  EXPECT_EQ(hooks.highlighter, (std::vector<std::string>{"browser-tab-tab-5 document https://example.com/next",
                                                         "browser-tab-tab-5 address https://example.com/next#more",
                                                         "browser-tab-tab-5 loader"}));

  // The cookie hook ran once, at the opening, with the new view already visible; the two address
  // changes did not run it again.
  EXPECT_EQ(hooks.cookies, (std::vector<std::string>{"browser-tab-tab-5 shown"}));
  EXPECT_EQ(load_state(f.app()).history, (std::vector<std::string>{"https://example.com/next"}));
  EXPECT_EQ(navigated(f), (std::vector<std::string>{R"({"tabId":"tab-5","url":"https://example.com/next"})",
                                                    R"({"tabId":"tab-5","url":"https://example.com/next#more"})"}));
  EXPECT_EQ(active_tab_id(f.app()), "tab-5");
}

TEST(NavigateTo, HandlersActForTheirOwnTab) {
  FakeApp f;
  f.open_main_window();
  // The tab is private, so the last check can show that neither the load nor the new window writes
  // history.
  ASSERT_TRUE(navigate_to(f.app(), "https://a.test/", "tab-5", true).ok());
  const auto& handlers = f.shell().webview("browser-tab-tab-5").options.handlers;
  f.shell().events.clear();

  // Returning false stops the navigation. It also raises the tab's blocked count to 1, the first
  // event expected below, while the allowed address sends no event.
  EXPECT_FALSE(handlers.on_navigation("https://ads.doubleclick.net/"));
  EXPECT_TRUE(handlers.on_navigation("https://a.test/next"));
  handlers.on_page_load(shell::LoadEvent::Finished, "https://a.test/");
  handlers.on_title_changed("A");
  // The handler only queues the work, so the posted tasks have to run before the new address
  // appears among the tab's loads.
  handlers.on_new_window("https://b.test/");
  (void)f.shell().run_posted();
  // Keys pressed with Ctrl in the page: the browser's go to the chrome, the
  // others stay with the page.
  const std::vector<std::pair<shell::CommandKey, bool>> keys = {
      {{"t", false}, true},  {{"n", true}, true},   {{"+", true}, true},  {{"9", false}, true},
      {{"n", false}, false}, {{"b", false}, false}, {{"d", true}, false}, {{"!", true}, false},
  };
  // Shift is part of the match: `n` is taken with Shift and left to the page without it.
  for (const auto& [key, taken] : keys) EXPECT_EQ(handlers.on_command_key(key), taken) << key.key << key.shift;

  // The four taken keys each send one shortcut event; the four left to the page send none. The new
  // window adds no line either, because it loads in this same tab.
  EXPECT_EQ(f.shell().event_lines(), (std::vector<std::string>{
                                         R"(browser-blocked-count {"count":1,"tabId":"tab-5"})",
                                         R"(browser-loading {"loading":false,"tabId":"tab-5"})",
                                         R"(browser-title-changed {"tabId":"tab-5","title":"A"})",
                                         R"(browser-shortcut {"key":"t","shift":false})",
                                         R"(browser-shortcut {"key":"n","shift":true})",
                                         R"(browser-shortcut {"key":"+","shift":true})",
                                         R"(browser-shortcut {"key":"9","shift":false})",
                                     }));
  EXPECT_EQ(f.shell().windows.at("main").title, "Orvi Browser \u2014 A");
  // The new window's address loads in the tab; it is the tab's once it commits.
  EXPECT_EQ(f.shell().webview("browser-tab-tab-5").loads, std::vector<std::string>{"https://b.test/"});
  // Committing the load is what turns the requested address into the tab's address.
  f.shell().page_finishes_load("browser-tab-tab-5");
  EXPECT_EQ(navigated(f), std::vector<std::string>{R"({"tabId":"tab-5","url":"https://b.test/"})"});
  EXPECT_TRUE(load_state(f.app()).history.empty());  // private: the page load and the new window record nothing
}

TEST(NavigateTo, TheTabsAddressIsThePageItCommitsNotALoadThatEndsWithoutOne) {
  FakeApp f;
  f.open_main_window();
  RecordingHooks hooks(f);
  const std::string tab = "browser-tab-tab-1";
  ASSERT_TRUE(navigate_to(f.app(), "https://a.test/a", "tab-1", false).ok());
  // The first page has to commit, so that the later failures have an address to fall back to.
  f.shell().page_finishes_load(tab);

  // A link to /b; a script going to /c.zip, whose response is saved as a
  // download; a typed /d.zip, the same; a typed /e, whose server is not
  // reached, before the view ever showed a page.
  ASSERT_TRUE(f.shell().page_starts_load(tab, "https://a.test/b"));
  f.shell().page_finishes_load(tab);
  ASSERT_TRUE(f.shell().page_starts_load(tab, "https://a.test/c.zip"));
  // The load ends without a page. As the page started it, the chrome was still showing /b and
  // needs no event.
  f.shell().page_load_fails(tab);
  ASSERT_TRUE(navigate_to(f.app(), "https://a.test/d.zip", "tab-1", false).ok());
  f.shell().page_load_fails(tab);
  // Two failed loads later the view is still at the last page that committed.
  EXPECT_EQ(f.shell().webview(tab).url, "https://a.test/b");
  ASSERT_TRUE(navigate_to(f.app(), "https://a.test/e", "tab-2", false).ok());
  // This tab has no committed page to go back to, so the chrome is told an empty address.
  f.shell().page_load_fails("browser-tab-tab-2");
  // The first two lines come from the commits of /a and /b. The failed /c.zip adds none, the typed
  // /d.zip restores /b, and the typed /e clears tab-2.
  EXPECT_EQ(navigated(f), (std::vector<std::string>{
                              R"({"tabId":"tab-1","url":"https://a.test/a"})",
                              R"({"tabId":"tab-1","url":"https://a.test/b"})",
                              // The chrome showed the typed address: set back.
                              R"({"tabId":"tab-1","url":"https://a.test/b"})",
                              R"({"tabId":"tab-2","url":""})",
                          }));
  const auto state = load_state(f.app());
  // Newest first, with only committed pages: the failed addresses are absent, and restoring /b did
  // not enter it a second time.
  EXPECT_EQ(state.history, (std::vector<std::string>{"https://a.test/b", "https://a.test/a"}));
  EXPECT_EQ(state.last_url, "https://a.test/b");
}

// The chrome learns of every page that arrives whether the engine flagged
// its certificate, so that a flagged page's mark goes with the next page.
TEST(NavigateTo, EveryPageThatArrivesTellsWhetherItsCertificateWasFlagged) {
  FakeApp f;
  f.open_main_window();
  const std::string tab = "browser-tab-tab-1";
  // Collects the events afresh at each call; nothing clears them in this test, so the final
  // comparison covers all the loads.
  const auto certificates = [&] {
    std::vector<std::string> out;
    for (const auto& e : f.shell().events_named("browser-certificate")) out.push_back(e.payload.dump());
    return out;
  };
  ASSERT_TRUE(navigate_to(f.app(), "https://a.test/a", "tab-1", true).ok());
  // The flag is set before the load finishes because it is reported together with the arrival of
  // the page.
  f.shell().webview(tab).certificate_flagged = true;
  f.shell().page_finishes_load(tab);
  ASSERT_TRUE(f.shell().page_starts_load(tab, "https://a.test/b"));
  // Cleared while /b is loading, so a value left over from /a would show up as a wrong `true`.
  f.shell().webview(tab).certificate_flagged = false;
  f.shell().page_finishes_load(tab);
  // No page arrives: nothing to tell.
  ASSERT_TRUE(f.shell().page_starts_load(tab, "https://a.test/c"));
  f.shell().page_load_fails(tab);
  // This load does finish, but `about:blank` brings no certificate event.
  ASSERT_TRUE(f.shell().page_starts_load(tab, "about:blank"));
  f.shell().page_finishes_load(tab);
  EXPECT_EQ(certificates(), (std::vector<std::string>{
                                R"({"tabId":"tab-1","url":"https://a.test/a","flagged":true})",
                                R"({"tabId":"tab-1","url":"https://a.test/b","flagged":false})",
                            }));
}

TEST(NavigateTo, APrivateTabGetsNoHighlighterAndNoStore) {
  FakeApp f;
  f.open_main_window();
  RecordingHooks hooks(f);
  ASSERT_TRUE(f.invoke("navigate_to", {{"url", "https://example.com/p"}, {"isPrivate", true}}).ok());

  auto& view = f.shell().webview("browser-tab-tab-1");  // no tab given, none active yet
  EXPECT_TRUE(view.options.is_private);
  EXPECT_EQ(view.options.init_scripts, (std::vector<std::string>{tab_bootstrap_script()}));
  // No highlighter, and no script of the browser's own at each document's
  // start but the ones that hand on what the document asks and the user's
  // new-tab clicks; the world's channel takes the user's own request to save
  // the selection.
  EXPECT_EQ(view.options.world_scripts,
            (std::vector<shell::WorldScript>{{std::string(PAGE_REQUESTS_WORLD), page_requests_script()},
                                             {std::string(NEW_TAB_LINKS_WORLD), new_tab_links_script()}}));
  EXPECT_EQ(view.options.world_channels,
            (std::vector<std::string>{std::string(HIGHLIGHTS_WORLD), std::string(CSS_CAPTURE_WORLD)}));
  // A press in the page is told to the chrome, and runs no highlighter.
  view.options.handlers.on_mouse_pressed();
  ASSERT_EQ(f.shell().events_named("browser-page-pressed").size(), 1u);
  EXPECT_EQ(f.shell().events_named("browser-page-pressed")[0].payload, Json({{"tabId", "tab-1"}}));
  // So is the keyboard's going into it.
  view.options.handlers.on_keyboard_entered();
  ASSERT_EQ(f.shell().events_named("browser-page-focused").size(), 1u);
  EXPECT_EQ(f.shell().events_named("browser-page-focused")[0].payload, Json({{"tabId", "tab-1"}}));
  EXPECT_TRUE(view.options.handlers.on_new_tab_press);
  // An ordinary tab is given the shared data folder here; a private one gets none.
  EXPECT_FALSE(view.options.data_dir.has_value());
  EXPECT_TRUE(hooks.cookies.empty());
  // The commit is the other moment at which the highlighter could start. The chrome still learns
  // the address, as the last check shows.
  f.shell().page_finishes_load("browser-tab-tab-1");
  EXPECT_TRUE(hooks.highlighter.empty());
  EXPECT_TRUE(load_state(f.app()).history.empty());
  EXPECT_EQ(navigated(f), (std::vector<std::string>{R"({"tabId":"tab-1","url":"https://example.com/p"})"}));
}

TEST(NavigateTo, ALinkOfAPrivateTabsPageOpensPrivateInThatTabsStoreAlone) {
  FakeApp f;
  f.open_main_window();
  ASSERT_TRUE(navigate_to(f.app(), "https://a.test/", "tab-2", true).ok());
  ASSERT_TRUE(navigate_to(f.app(), "https://a.test/", "tab-3", false).ok());
  // Returns a copy of the handlers, looked up at each call by the tab's label.
  const auto handlers = [&f](const std::string& tab) { return f.shell().webview(tab_label(tab)).options.handlers; };
  f.shell().events.clear();

  // The page menu's item and the user's click, in each kind of tab.
  handlers("tab-2").on_open_in_new_tab("https://b.test/menu");
  handlers("tab-2").on_new_tab_press(shell::NewTabPress::MiddleButton);  // the user's first press: click 1
  handlers("tab-2").on_world_message(std::string(NEW_TAB_LINKS_WORLD),
                                     "redevazezir://open-tab?url=https%3A%2F%2Fb.test%2Fclick&click=1");
  handlers("tab-3").on_open_in_new_tab("https://b.test/menu");
  // From the private tab both routes carry the privacy mark and the opener. From the ordinary tab
  // both keys are left out, not sent as false or null.
  EXPECT_EQ(f.shell().event_lines(),
            (std::vector<std::string>{
                R"(browser-open-tab {"isPrivate":true,"openerTabId":"tab-2","url":"https://b.test/menu"})",
                R"(browser-open-tab {"isPrivate":true,"openerTabId":"tab-2","url":"https://b.test/click"})",
                R"(browser-open-tab {"url":"https://b.test/menu"})",
            }));

  // The chrome opens each in a tab of that kind: a private one shares its
  // opener's store, and no other's.
  const auto open = [&f](const std::string& tab, bool is_private, const std::string& opener) {
    // The opener is passed in each case, even where it must have no effect, so the decision rests
    // with `navigate_to`.
    return f.invoke(
        "navigate_to",
        {{"url", "https://b.test/" + tab}, {"tabId", tab}, {"isPrivate", is_private}, {"openerTabId", opener}});
  };
  // The openers must be opened before the tabs that name them: tab-5 reaches tab-2's store only
  // through tab-4.
  ASSERT_TRUE(open("tab-4", true, "tab-2").ok());
  ASSERT_TRUE(open("tab-5", true, "tab-4").ok());   // opened in turn from the one opened
  ASSERT_TRUE(open("tab-6", true, "tab-3").ok());   // an ordinary opener lends nothing
  ASSERT_TRUE(open("tab-7", true, "tab-99").ok());  // an opener already closed
  ASSERT_TRUE(open("tab-8", false, "tab-2").ok());  // an ordinary tab keeps the shared store
  const auto store = [&f](const std::string& tab) { return *f.shell().cookie_store(tab_label(tab)); };
  // The option holds the opener's web view label, not its tab id.
  EXPECT_EQ(f.shell().webview(tab_label("tab-4")).options.shares_store_of, tab_label("tab-2"));
  EXPECT_EQ(store("tab-4"), store("tab-2"));
  // Sharing carries on along the chain: tab-5 names tab-4, and both end in tab-2's store.
  EXPECT_EQ(store("tab-5"), store("tab-2"));
  for (const char* tab : {"tab-6", "tab-7"}) {
    EXPECT_TRUE(f.shell().webview(tab_label(tab)).options.shares_store_of.empty()) << tab;
    // Having no store to borrow does not make the tab ordinary; it stays private with a store of
    // its own.
    EXPECT_TRUE(f.shell().webview(tab_label(tab)).options.is_private) << tab;
    EXPECT_NE(store(tab), store("tab-2")) << tab;
    EXPECT_NE(store(tab), store("tab-3")) << tab;
  }
  EXPECT_TRUE(f.shell().webview(tab_label("tab-8")).options.shares_store_of.empty());
  // Privacy is decided by the request: tab-8 asked for an ordinary tab, so its private opener is
  // ignored and it gets a data folder.
  EXPECT_TRUE(f.shell().webview(tab_label("tab-8")).options.data_dir.has_value());

  // What the private tabs show never enters the history.
  for (const char* tab : {"tab-3", "tab-4", "tab-5", "tab-6", "tab-8"}) f.shell().page_finishes_load(tab_label(tab));
  // Pending writes are completed first, so that a private address written late could not escape
  // the check.
  finish_state_writes(f.app());
  // Of the five loads finished above only the two ordinary tabs leave an entry, the newest first.
  EXPECT_EQ(load_state(f.app()).history, (std::vector<std::string>{"https://b.test/tab-8", "https://a.test/"}));
}

TEST(NavigateTo, ReusesTheTabsWebViewAndShowsOnlyIt) {
  FakeApp f;
  f.open_main_window();
  ASSERT_TRUE(f.invoke("navigate_to", {{"url", "https://one.test/"}, {"tabId", "tab-1"}}).ok());
  ASSERT_TRUE(f.invoke("navigate_to", {{"url", "https://two.test/"}, {"tabId", "tab-2"}}).ok());
  // Opening a second tab hides the first but keeps its view, which the rest of the test relies on.
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-1").visible);
  EXPECT_TRUE(f.shell().webview("browser-tab-tab-2").visible);

  // Installed only after both views exist, so what is recorded belongs to the reuse and not to the
  // creation.
  RecordingHooks hooks(f);
  // The side menu takes its width from the page area: 1100 - 280 = 820, the width expected of the
  // reused view.
  ASSERT_TRUE(f.invoke("sync_browser_bounds", {{"sideMenuWidth", 280}}).ok());
  f.shell().events.clear();
  ASSERT_TRUE(f.invoke("navigate_to", {{"url", "https://one.test/again"}, {"tabId", "tab-1"}}).ok());

  // The reference is kept through the later navigation, which works because the tab's view is
  // reused and not replaced.
  auto& one = f.shell().webview("browser-tab-tab-1");
  // The main window's own view plus one for each tab; returning to tab-1 created no third tab
  // view.
  EXPECT_EQ(f.shell().webviews.size(), 3u);
  EXPECT_TRUE(one.visible);
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-2").visible);
  EXPECT_EQ(one.bounds, (Rect{0, 84, 820, 636}));
  // The address a view is created with is in its options, so `loads` lists only what came
  // afterwards.
  EXPECT_EQ(one.loads, (std::vector<std::string>{"https://one.test/again"}));
  EXPECT_EQ(one.options.init_scripts.size(), 1u);  // as created, before the highlighter hook: nothing added
  // On reuse the cookie is applied while the view is still hidden, ahead of showing it; a new view
  // gets it when already shown.
  EXPECT_EQ(hooks.cookies, (std::vector<std::string>{"browser-tab-tab-1 hidden"}));
  f.shell().page_finishes_load("browser-tab-tab-1");
  EXPECT_EQ(load_state(f.app()).history.front(), "https://one.test/again");
  EXPECT_EQ(navigated(f), (std::vector<std::string>{R"({"tabId":"tab-1","url":"https://one.test/again"})"}));
  EXPECT_EQ(active_tab_id(f.app()), "tab-1");

  // Marked private later: the store stays as created, but no cookie and no history.
  ASSERT_TRUE(
      f.invoke("navigate_to", {{"url", "https://one.test/private"}, {"tabId", "tab-1"}, {"isPrivate", true}}).ok());
  f.shell().page_finishes_load("browser-tab-tab-1");
  // Still the single entry from the ordinary navigation, so the private one did not apply the
  // cookie.
  EXPECT_EQ(hooks.cookies.size(), 1u);
  EXPECT_EQ(load_state(f.app()).history.front(), "https://one.test/again");
  // Privacy keeps the address out of the history, not from the chrome.
  EXPECT_EQ(navigated(f).back(), R"({"tabId":"tab-1","url":"https://one.test/private"})");
  EXPECT_FALSE(one.options.is_private);
}

TEST(NavigateTo, TheTabShownStaysShownWhileItsNextPageOpens) {
  FakeApp f;
  f.open_main_window();
  ASSERT_TRUE(f.invoke("navigate_to", {{"url", "https://one.test/"}, {"tabId", "tab-1"}}).ok());
  ASSERT_TRUE(f.invoke("navigate_to", {{"url", "https://two.test/"}, {"tabId", "tab-2"}}).ok());
  ASSERT_TRUE(f.invoke("navigate_to", {{"url", "https://two.test/next"}, {"tabId", "tab-2"}}).ok());
  // Switching to the tab already on show is the second step, after the navigation, that could hide
  // it for a moment.
  ASSERT_TRUE(f.invoke("switch_tab", {{"tabId", "tab-2"}, {"showContent", true}}).ok());

  auto& two = f.shell().webview("browser-tab-tab-2");
  EXPECT_TRUE(two.visible);
  // Checking `visible` alone would miss a view hidden and shown again, so the hides are counted.
  EXPECT_EQ(two.times_hidden, 0);
  EXPECT_EQ(two.loads, (std::vector<std::string>{"https://two.test/next"}));
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-1").visible);

  // The same tab is hidden once its content is not wanted, although it stays the one switched to.
  ASSERT_TRUE(f.invoke("switch_tab", {{"tabId", "tab-2"}, {"showContent", false}}).ok());
  EXPECT_FALSE(two.visible);
}

TEST(NavigateTo, FailuresAfterTheTabBecameActive) {
  struct Case {
    std::string name;
    // Breaks one thing after the first tab is open; applied earlier, it could fail the set-up
    // instead of the call under test.
    std::function<void(FakeApp&)> arrange;
    // tab-9 has no view, so its cases fail while one is being created; tab-1 has one, so its cases
    // fail while it is shown or loaded.
    std::string tab;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no main window", [](FakeApp& f) { f.shell().windows.clear(); }, "tab-9", "Main window not found"},
      {"no content rectangle", [](FakeApp& f) { f.shell().failures["scale_factor"] = "no scale"; }, "tab-9",
       "no scale"},
      {"web view refused", [](FakeApp& f) { f.shell().failures["add_tab_view"] = "refused"; }, "tab-9",
       "Failed to create browser webview: refused"},
      {"no data folder", [](FakeApp& f) { f.paths().fail_with = "no home"; }, "tab-9", "no home"},
      {"data folder is a file",
       [](FakeApp& f) {
         // The folder must go before a file of the same name can be written in its place.
         std::filesystem::remove_all(f.data_dir() / "webview_data");
         test::write_file(f.data_dir() / "webview_data", "x");
       },
       "tab-9", "Not a directory"},
      {"show fails", [](FakeApp& f) { f.shell().failures["set_visible"] = "cannot show"; }, "tab-1", "cannot show"},
      {"load fails", [](FakeApp& f) { f.shell().failures["load_url"] = "cannot load"; }, "tab-1", "cannot load"},
  };
  for (const auto& c : cases) {
    FakeApp f;
    f.open_main_window();
    ASSERT_TRUE(f.invoke("navigate_to", {{"url", "https://one.test/"}, {"tabId", "tab-1"}}).ok());
    // No load is finished in this test, so the history entry that has to survive the failure is
    // written directly.
    record_navigation(f.app(), "https://one.test/");
    f.shell().events.clear();
    c.arrange(f);

    auto r = f.invoke("navigate_to", {{"url", "https://two.test/"}, {"tabId", c.tab}});
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error(), c.message) << c.name;
    // The tab becomes active before the steps that can fail, and a failure does not undo that.
    EXPECT_EQ(active_tab_id(f.app()), c.tab) << c.name;
    // A failed creation leaves no view behind under the tab's label.
    EXPECT_FALSE(f.shell().has_webview("browser-tab-tab-9")) << c.name;
    EXPECT_TRUE(f.shell().events.empty()) << c.name;
    // With the path failure still in place, reading the stored state could fail for that reason
    // and hide what the history holds.
    f.paths().fail_with.reset();
    EXPECT_EQ(load_state(f.app()).history, (std::vector<std::string>{"https://one.test/"})) << c.name;
    if (c.name != "show fails") {
      // When tab-9 is the target, tab-1 has already been hidden before the failure and is not
      // brought back. When tab-1 is the target and only its load fails, it stays visible.
      EXPECT_EQ(f.shell().webview("browser-tab-tab-1").visible, c.tab == "tab-1") << c.name;
    }
  }
}

TEST(NavigateTo, CommandArguments) {
  FakeApp f;
  f.open_main_window();
  auto missing = f.invoke("navigate_to", Json::object());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(),
            "invalid args `url` for command `navigate_to`: command navigate_to missing required key url");
  // A wrong type is refused, not converted: `yes` is not read as true, nor is the number 2 below
  // read as a tab id.
  auto wrong = f.invoke("navigate_to", {{"url", "https://a.test/"}, {"isPrivate", "yes"}});
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(),
            "invalid args `isPrivate` for command `navigate_to`: invalid type: string \"yes\", expected a boolean");
  auto opener = f.invoke("navigate_to", {{"url", "https://a.test/"}, {"openerTabId", 2}});
  ASSERT_FALSE(opener.ok());
  EXPECT_EQ(opener.error(),
            "invalid args `openerTabId` for command `navigate_to`: invalid type: integer `2`, expected a string");
  // The arguments are checked before anything happens, so none of the three refused calls sent an
  // event.
  EXPECT_TRUE(f.shell().events.empty());

  // Unlike a wrong type, null counts as not given. With no tab active yet, the page opens in
  // `tab-1`.
  ASSERT_TRUE(f.invoke("navigate_to", {{"url", "https://a.test/"}, {"tabId", nullptr}}).ok());
  EXPECT_TRUE(f.shell().has_webview("browser-tab-tab-1"));
}

}  // namespace
}  // namespace orvi
