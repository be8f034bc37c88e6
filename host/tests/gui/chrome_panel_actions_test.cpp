/*
 * Drives the chrome page with the two events the host sends it, a menu action and a shortcut key,
 * and checks what the panels then show, store and ask of the cloud. The fixture signs in and opens
 * the chrome first, with a fake cloud answering its requests and a local page server standing in
 * for a site. Results are read from scripts run in the "ui" page and, on the host's side, from the
 * stored state, the service's highlights and the cloud's request log. The page answers an event
 * only later, so a step waits for its outcome before the next one builds on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/browser_hooks.h"
#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/open_page.h"
#include "fixtures/fake_cloud.h"
#include "fixtures/nimbrel_service.h"
#include "fixtures/page_server.h"
#include "fixtures/signed_in.h"
#include "gui_app.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::PageServer;

// Markup that runs a script in whatever page draws it as markup.
constexpr const char* HOSTILE = R"(<img src=x onerror="document.body.dataset.pwned = 'yes'">)";

// Yields a pair such as [true, ["history"]]: whether the dialog is open, and the names of the list
// buttons marked as chosen. Gathering all marked buttons makes a comparison fail when two are
// marked at once.
constexpr const char* LIBRARY_STATE = R"(
  return [document.getElementById('library-modal').open,
          [...document.querySelectorAll('#library-modal [data-lib-tab].btn-primary')].map((b) => b.dataset.libTab)];)";

// The panels as the application menu and the shortcut keys reach them: the
// host delivers both to the chrome as events.
class ChromePanelActions : public testing::Test {
 protected:
  // The cloud's address and the session are in place before the chrome opens, so the page starts
  // up with both. A drawn chip shows that start-up has got as far as the tabs before a test sends
  // an event.
  void SetUp() override {
    gui.app().cloud_base_url = cloud.base_url();
    ASSERT_TRUE(test::sign_in_as_alice(gui.app(), service, cloud.base_url()).ok());
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(gui.wait_for_page("ui", "document.querySelector('#tabs-container [data-tab-id]')"));
  }

  // The result speaks for the sending alone; callers wait for the panel itself.
  bool menu(const std::string& action) { return gui.shell().emit_to_ui("browser-menu-action", action).ok(); }

  bool shortcut(const std::string& key) {
    return gui.shell().emit_to_ui("browser-shortcut", {{"key", key}, {"shift", false}, {"alt", false}}).ok();
  }

  // Dumping the selector as JSON quotes and escapes it, so one such as button[title='Delete
  // highlight'] fits into the script unharmed. If nothing matches, the script throws before it
  // reaches its return.
  bool click(const std::string& selector) {
    return gui.value_of("ui", "document.querySelector(" + Json(selector).dump() + ").click(); return true;") == true;
  }

  bool library_shows(const std::string& list) {
    return gui.run_until([&] { return gui.value_of("ui", LIBRARY_STATE) == Json::array({true, Json::array({list})}); });
  }

  bool close_dialog(const std::string& id) {
    return gui.value_of("ui", "document.getElementById(" + Json(id).dump() + ").close(); return true;") == true;
  }

  test::FakeCloud cloud;  // outlives the application, whose tasks may still call it
  // Takes the cloud, so it is declared after it. Members are destroyed in reverse order, which is
  // what lets the cloud outlive `gui`; keep this order.
  test::NimbrelService service{cloud};
  GuiApp gui;
  // The style rule gives the cache test some CSS to capture.
  PageServer server{{{"/a", "<!doctype html><title>Page A</title><style>p { color: green; }</style><p>A"}}};
};

TEST_F(ChromePanelActions, ShortcutsAndMenuItemsOpenTheirPanels) {
  // Each key or item opens the library on its own list, over an open one too.
  const std::vector<std::pair<std::function<bool()>, std::string>> library_openers = {
      {[&] { return shortcut("h"); }, "history"},
      {[&] { return shortcut("j"); }, "downloads"},
      {[&] { return menu("show_bookmarks"); }, "bookmarks"},
      {[&] { return menu("show_highlights"); }, "highlights"},
  };
  // The library stays open between rounds, so from the second round on an opener has to switch a
  // list already on show.
  for (const auto& [open, list] : library_openers) {
    ASSERT_TRUE(open());
    EXPECT_TRUE(library_shows(list)) << list << ": " << gui.value_of("ui", LIBRARY_STATE);
  }
  ASSERT_TRUE(close_dialog("library-modal"));

  ASSERT_TRUE(menu("user_agent"));
  EXPECT_TRUE(gui.wait_for_page("ui", "document.getElementById('ua-modal').open"));
}

TEST_F(ChromePanelActions, TheHighlightsListShowsTheCloudsHighlightsAsTextAndDeletesOne) {
  // Stored without a note, so its row has two parts; the next one has a note and gets three, the
  // note in the middle.
  service.add_highlight({{"page_url", "https://news.test/story"},
                         {"page_title", "Story"},
                         {"quote_text", "the first quote"},
                         {"color", "green"}});
  // The same markup goes into title, quote and note, to try each place where a row draws text.
  const auto hostile_id = service.add_highlight(
      {{"page_url", "https://bad.test/"}, {"page_title", HOSTILE}, {"quote_text", HOSTILE}, {"note", HOSTILE}});
  ASSERT_TRUE(menu("show_highlights"));
  ASSERT_TRUE(library_shows("highlights"));
  ASSERT_TRUE(gui.wait_for_page("ui", "document.querySelectorAll('#library-list > div').length === 2"));
  // Newest first, as the service lists them; every field exactly as stored.
  EXPECT_EQ(gui.value_of("ui", R"(
    return [...document.querySelectorAll('#library-list > div')].map(
        (row) => [...row.children[1].children].map((part) => part.textContent));)"),
            Json::array({Json::array({std::string("“") + HOSTILE + "”", HOSTILE,
                                      std::string(HOSTILE) + " — https://bad.test/"}),
                         Json::array({"“the first quote”", "Story — https://news.test/story"})}));
  // A planted image counts here even if its script has not run.
  EXPECT_EQ(gui.value_of("ui", R"(
    return [document.body.dataset.pwned ?? null, document.querySelectorAll('#library-list img').length];)"),
            Json::array({nullptr, 0}));

  // The hostile highlight was added last and is listed first, so this button deletes that one.
  ASSERT_TRUE(click("#library-list > div:first-child button[title='Delete highlight']"));
  ASSERT_TRUE(gui.run_until([&] { return service.highlights().size() == 1; }));
  EXPECT_NE(service.highlights()[0]["id"], hostile_id);
  EXPECT_TRUE(gui.wait_for_page("ui", "document.querySelectorAll('#library-list > div').length === 1"));
  // The request log shows that the deletion went to the cloud, and once only.
  EXPECT_EQ(cloud.requests_to("DELETE", "/api/highlights/" + std::to_string(hostile_id)).size(), 1U);
}

TEST_F(ChromePanelActions, TheMenuCachesTheActiveSiteAndTheSideMenuRemovesIt) {
  // The program's own hooks: the live page's capture reaches the cache.
  gui.app().browser.hooks = make_browser_hooks();
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/a"), "tab-1", false).ok());
  // The menu acts on the active site, so the page must have arrived and named its chip first.
  ASSERT_TRUE(gui.run_until([&] {
    return gui.value_of("ui", "return document.querySelector('[data-tab-id=\"tab-1\"] .tab-title').textContent;") ==
           Json("Page A");
  }));
  // Looks for the bare host: the page server's port is not part of the entry.
  const auto cached = [&] {
    const auto domains = load_state(gui.app()).cached_css_domains;
    return std::find(domains.begin(), domains.end(), "127.0.0.1") != domains.end();
  };

  ASSERT_TRUE(menu("cache_site"));
  ASSERT_TRUE(gui.run_until(cached));
  // Nothing here opens the side menu; caching from the application menu has to bring it into view
  // by itself.
  ASSERT_TRUE(gui.wait_for_page("ui", R"(!document.getElementById('side-menu').classList.contains('hidden') &&
      document.getElementById('css-cache-save-btn').textContent === 'Update Cache')"));
  EXPECT_EQ(gui.value_of("ui", R"(
    return [document.getElementById('css-cache-domain').textContent,
            [...document.querySelectorAll('#css-cache-list .font-mono')].map((d) => d.textContent)];)"),
            Json::array({"127.0.0.1", Json::array({"127.0.0.1"})}));

  ASSERT_TRUE(click("#css-cache-list button[title='Remove cached site data for 127.0.0.1']"));
  ASSERT_TRUE(gui.run_until([&] { return !cached(); }));
  EXPECT_TRUE(gui.wait_for_page("ui", R"(document.querySelectorAll('#css-cache-list > div').length === 0 &&
      document.getElementById('css-cache-save-btn').textContent === 'Cache Site')"));

  // The menu's own removal takes the active site's cache away too.
  ASSERT_TRUE(menu("cache_site"));
  ASSERT_TRUE(gui.run_until(cached));
  ASSERT_TRUE(menu("remove_site_cache"));
  ASSERT_TRUE(gui.run_until([&] { return !cached(); }));
  EXPECT_TRUE(gui.wait_for_page(
      "ui", "document.getElementById('css-cache-status').textContent === 'Removed cache for 127.0.0.1'"));
}

TEST_F(ChromePanelActions, TheChromeFindsTheCloudWhereTheHostsCallsGo) {
  EXPECT_EQ(gui.value_of("ui", "return window.__ORVI__.config.cloudBaseUrl;"), cloud.base_url());
  EXPECT_EQ(gui.value_of("ui", "return document.getElementById('auth-service-host').textContent;"), "127.0.0.1");
  // The service sends a visitor who has not signed in on the web to its login
  // page, with the page asked for as `next`.
  const auto tab_on_service = [&](const std::string& tab, const std::string& path) {
    // For "/highlights" the tab may end at the cloud's /highlights or at /login?next=/highlights;
    // any other address fails.
    return gui.wait_for_page(tab_label(tab), "[" + Json(cloud.url(path)).dump() + ", " +
                                                 Json(cloud.url("/login?next=" + path)).dump() +
                                                 "].includes(location.href)");
  };

  // The new-tab page's service link and the highlights dialog's link.
  ASSERT_TRUE(click("[data-quick-url='cloud']"));
  // The quick link loads in the tab already there, while the dialog's link below opens a second
  // one.
  EXPECT_TRUE(tab_on_service("tab-1", "/"));
  ASSERT_TRUE(click("#hl-open-cloud-btn"));
  EXPECT_TRUE(tab_on_service("tab-2", "/highlights"));
}

}  // namespace
}  // namespace orvi
