// The chrome's two clearing buttons, pressed with the user's own clicks: the
// site popover's "Clear Site Data" takes everything the engine keeps for the
// site, in the store of the tab it was used in and no other; the new-tab
// page's "Clear cookies & cache" asks first, and Cancel keeps everything.

#include <gtest/gtest.h>

#include <string>

#include <httplib.h>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/open_page.h"
#include "click_until.h"
#include "fixtures/local_server.h"
#include "fixtures/page_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::LocalServer;
using test::PageServer;
using test::RealInput;

// Counts its visits in each kind of storage a site has; `counts` settles with
// the four counts once the last is written.
constexpr const char* COUNTER = R"(<!doctype html><title>Counter</title><p>Counter</p><script>
const bump = (n) => String((Number(n) || 0) + 1);
const cookie = bump((document.cookie.match(/(?:^|; )visits=(\d+)/) || [])[1]);
document.cookie = `visits=${cookie}; max-age=3600; path=/`;
const local = bump(localStorage.getItem('visits'));
localStorage.setItem('visits', local);
const session = bump(sessionStorage.getItem('visits'));
sessionStorage.setItem('visits', session);
window.counts = new Promise((resolve) => {
  const open = indexedDB.open('visits', 1);
  open.onupgradeneeded = () => open.result.createObjectStore('counts');
  open.onerror = () => resolve({cookie, local, session, idb: 'failed'});
  open.onsuccess = () => {
    const db = open.result;
    const tx = db.transaction('counts', 'readwrite');
    const read = tx.objectStore('counts').get('visits');
    read.onsuccess = () => {
      const idb = bump(read.result);
      tx.objectStore('counts').put(idb, 'visits');
      tx.oncomplete = () => { db.close(); resolve({cookie, local, session, idb}); };
    };
  };
});
</script>)";

// A page that moves its address within its origin on a timer, beside a frame
// of another host ("localhost" for the same server) that loads itself again
// and again.
constexpr const char* MOVER = R"(<!doctype html><title>Mover</title><p>Mover</p>
<iframe id="frame" width="300" height="60"></iframe><script>
window.pushes = 0;
window.frameLoads = 0;
addEventListener('message', (e) => { if (e.data === 'frame loaded') frameLoads++; });
frame.src = `http://localhost:${location.port}/frame`;
setInterval(() => history.pushState(null, '', `/mover?push=${++pushes}`), 100);
</script>)";

constexpr const char* FRAME = R"(<!doctype html><p>Frame of another host</p><script>
parent.postMessage('frame loaded', '*');
setTimeout(() => location.reload(), 100);
</script>)";

// Compared without regard to member order.
nlohmann::json counted(const std::string& n) { return {{"cookie", n}, {"local", n}, {"session", n}, {"idb", n}}; }

class ClearingData : public testing::Test {
 protected:
  bool chrome_shows(const std::string& condition) { return gui.wait_for_page("ui", condition); }

  // The whole window: the tab's page under the chrome's popover. Once the
  // chrome has drawn what it holds now, and its dialog has faded in.
  void keep_window_screenshot(const std::string& name) {
    ASSERT_EQ(gui.value_of("ui", R"(
      await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
      return true;)"),
              true);
    ASSERT_TRUE(chrome_shows(
        "[...document.querySelectorAll('dialog[open]')].every((d) => getComputedStyle(d).opacity === '1')"));
    test::keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))), name);
  }

  // Clicks the chrome's element as the user would and waits until `taken` (a
  // JavaScript expression in the chrome) holds.
  bool click(const std::string& selector, const std::string& taken) {
    return test::click_element_until(gui, input, "ui", selector,
                                     [&] { return gui.value_of("ui", "return " + taken + ";") == true; });
  }

  // The counts of the page that `label` shows, once it has written them.
  nlohmann::json counts_in(const std::string& label) {
    if (!gui.wait_for_page(label, "window.counts instanceof Promise")) return "no counter page";
    return nlohmann::json::parse(gui.value_of(label, "return await counts;").dump());
  }

  // Loads the page of `label` again and answers its new counts.
  nlohmann::json reload(const std::string& label) {
    if (gui.value_of(label, "window.before = true; return true;") != true) return "no page";
    if (!gui.invoke("browser_reload").ok()) return "reload refused";
    if (!gui.wait_for_page(label, "!window.before && window.counts instanceof Promise")) return "not reloaded";
    return counts_in(label);
  }

  // Opens `address` in the tab `tab` and answers the page's counts once the
  // chrome knows the tab's page.
  nlohmann::json open(const std::string& tab, const std::string& address) {
    const std::string label = tab_label(tab);
    (void)gui.call(label, "window.before = true;");
    if (!navigate_to(gui.app(), address, tab, false).ok()) return "not opened";
    if (!gui.wait_for_page(label, "!window.before && window.counts instanceof Promise")) return "not loaded";
    if (!chrome_shows("document.querySelector('[data-tab-id=\"" + tab +
                      "\"] .tab-title')?.textContent === 'Counter'")) {
      return "not in the chrome";
    }
    return counts_in(label);
  }

  // The popover's button, clicked; answers what the popover then says.
  Json clear_site_data(const std::string& shot) {
    if (!click("#security-btn", "!document.getElementById('site-popover').classList.contains('hidden')")) {
      return "no popover";
    }
    if (!click("#clear-site-data-btn",
               "!document.getElementById('site-popover-cleared').classList.contains('hidden')")) {
      return "not cleared";
    }
    keep_window_screenshot(shot);
    return gui.value_of("ui", "return document.getElementById('site-popover-cleared').textContent;");
  }

  const bool own_display_ = (test::use_own_display(), true);
  PageServer server{{{"/count", COUNTER}, {"/a", "<!doctype html><title>Page A</title><p>A"}}};
  GuiApp gui;
  RealInput input{gui.shell()};
};

TEST_F(ClearingData, ClearSiteDataEmptiesEveryStorageOfTheSiteInTheTabsOwnStoreOnly) {
  ASSERT_TRUE(gui.open_chrome());
  const std::string site = server.url("/count");
  const std::string origin = site.substr(0, site.size() - std::string("/count").size());
  // Another site beside it: "localhost" reaches the same server.
  std::string other = site;
  other.replace(other.find("127.0.0.1"), 9, "localhost");

  ASSERT_EQ(open("tab-1", other), counted("1"));
  ASSERT_EQ(open("tab-1", site), counted("1"));
  ASSERT_EQ(reload("browser-tab-tab-1"), counted("2"));

  EXPECT_EQ(clear_site_data("site_data_cleared"), "Cleared site data for " + origin);
  EXPECT_EQ(reload("browser-tab-tab-1"), counted("1"));
  // The other site kept all it had.
  EXPECT_EQ(open("tab-1", other), counted("2"));
  EXPECT_EQ(open("tab-1", site), counted("2"));

  // A private tab, opened as the user does, has a store of its own: clearing
  // there empties it and leaves the ordinary one as it was.
  ASSERT_TRUE(click("#new-private-tab-btn", "document.activeElement.id === 'home-search-input'"));
  ASSERT_TRUE(input.type(site));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(gui.run_until([&] { return active_tab_id(gui.app()) != "tab-1"; }));
  const std::string label = tab_label(active_tab_id(gui.app()));
  EXPECT_EQ(counts_in(label), counted("1"));
  EXPECT_TRUE(is_private_view(gui.app(), label));
  EXPECT_EQ(reload(label), counted("2"));
  EXPECT_EQ(clear_site_data("site_data_cleared_private"), "Cleared site data for " + origin);
  EXPECT_EQ(reload(label), counted("1"));
  EXPECT_EQ(open("tab-1", site), counted("3"));
}

// The popover's controls act on the origin it names, in the store of its tab.
// A page that takes itself to another origin while the popover is open, by a
// timer or a redirect, closes it, as a browser's page-info bubble closes;
// what stays in the origin (moves by the history API, a blob of its own, a
// frame of another host loading, a refused data: address) leaves it open,
// and it clears the site it names.
TEST_F(ClearingData, TheOpenSitePopoverClosesWhenThePageLeavesTheOriginItNames) {
  LocalServer mover_server([](httplib::Server& routes) {
    const auto page = [](const char* html) {
      return [html](const httplib::Request&, httplib::Response& response) { response.set_content(html, "text/html"); };
    };
    routes.Get("/mover", page(MOVER));
    routes.Get("/frame", page(FRAME));
    routes.Get("/a", page("<!doctype html><title>Page A</title><p>A"));
    routes.Get("/away", [](const httplib::Request& request, httplib::Response& response) {
      response.set_redirect(request.get_param_value("to"));
    });
  });
  ASSERT_TRUE(gui.open_chrome());
  const std::string mover = mover_server.url("/mover");
  const std::string origin = mover_server.url("");
  std::string elsewhere = mover_server.url("/a");
  elsewhere.replace(elsewhere.find("127.0.0.1"), 9, "localhost");
  const std::string elsewhere_origin = elsewhere.substr(0, elsewhere.size() - 2);
  const std::string label = tab_label("tab-1");
  const std::string popover_open = "!document.getElementById('site-popover').classList.contains('hidden')";
  const auto chrome_tab_url = [&] {
    return gui.value_of("ui", "return document.querySelector('#search-input').value;");
  };
  const auto open_mover = [&] {
    (void)gui.call(label, "window.before = true;");
    return navigate_to(gui.app(), mover, "tab-1", false).ok() &&
           gui.wait_for_page(label, "!window.before && window.pushes >= 1") &&
           gui.run_until([&] { return chrome_tab_url().get<std::string>().starts_with(origin + "/mover?push="); });
  };
  const auto popover_names = [&] {
    return gui.value_of("ui", "return document.getElementById('site-popover-origin').textContent;");
  };

  // The page moves within its origin, and its frame of another host reloads,
  // under the open popover.
  ASSERT_TRUE(open_mover());
  ASSERT_TRUE(click("#security-btn", popover_open));
  ASSERT_EQ(popover_names(), origin);
  ASSERT_TRUE(gui.wait_for_page(label, "pushes >= 20 && frameLoads >= 5"));
  ASSERT_TRUE(gui.run_until([&] {
    const std::string shown = chrome_tab_url().get<std::string>();
    return shown.starts_with(origin + "/mover?push=") && std::stoi(shown.substr(shown.find('=') + 1)) >= 15;
  }));
  EXPECT_TRUE(chrome_shows(popover_open));
  EXPECT_EQ(popover_names(), origin);
  // The engine refuses a page's own move to a data: address: the page goes
  // on moving its address, and the popover stays.
  ASSERT_EQ(gui.value_of(label, R"(
      window.before = pushes;
      setTimeout(() => { location.href = 'data:text/html,<title>Data</title>data'; }, 50);
      return true;)"),
            true);
  ASSERT_TRUE(gui.wait_for_page(label, "window.before !== undefined && pushes >= before + 20"));
  EXPECT_TRUE(chrome_shows(popover_open));
  EXPECT_EQ(popover_names(), origin);
  // A blob of its own is a page of its origin. The chrome follows only web
  // addresses, so its bar keeps the page's last one, of the same origin.
  ASSERT_EQ(gui.value_of(label, R"(
      const blob = new Blob(['<title>Blob</title><p>A blob of the page'], {type: 'text/html'});
      setTimeout(() => { location.href = URL.createObjectURL(blob); }, 50);
      return true;)"),
            true);
  ASSERT_TRUE(gui.run_until([&] {
    const auto shown = gui.shell().current_url(label);
    return shown && shown->starts_with("blob:" + origin + "/");
  }));
  ASSERT_TRUE(gui.wait_for_page(label, "document.title === 'Blob'"));
  EXPECT_TRUE(chrome_shows(popover_open));
  EXPECT_EQ(popover_names(), origin);
  ASSERT_TRUE(
      click("#clear-site-data-btn", "!document.getElementById('site-popover-cleared').classList.contains('hidden')"));
  EXPECT_EQ(gui.value_of("ui", "return document.getElementById('site-popover-cleared').textContent;"),
            "Cleared site data for " + origin);
  EXPECT_EQ(popover_names(), origin);
  keep_window_screenshot("site_popover_after_moves_within_the_origin");

  const std::string away = mover_server.url("/away?to=") + httplib::detail::encode_query_param(elsewhere);
  for (const auto& [how, script] : std::vector<std::pair<std::string, std::string>>{
           {"a timer", "location.href = " + Json(elsewhere).dump()},
           {"a redirect", "location.href = " + Json(away).dump()},
       }) {
    SCOPED_TRACE(how);
    ASSERT_TRUE(open_mover());
    ASSERT_TRUE(click("#security-btn", popover_open));
    ASSERT_EQ(popover_names(), origin);
    ASSERT_EQ(gui.value_of(label, "setTimeout(() => { " + script + "; }, 200); return true;"), true);
    ASSERT_TRUE(gui.run_until([&] { return chrome_tab_url() == Json(elsewhere); })) << chrome_tab_url();
    EXPECT_TRUE(chrome_shows("!(" + popover_open + ")"));
    if (how == "a timer") keep_window_screenshot("site_popover_closed_as_the_page_left");
    // Opened again, it names where the tab is now.
    ASSERT_TRUE(click("#security-btn", popover_open));
    EXPECT_EQ(popover_names(), elsewhere_origin);
    ASSERT_TRUE(click("#security-btn", "!(" + popover_open + ")"));
  }
}

// The engine's failure is said where success would be: here the tab's view
// is gone from under the chrome, which still shows its page.
TEST_F(ClearingData, ClearSiteDataThatFailsSaysSoInPlaceOfCleared) {
  ASSERT_TRUE(gui.open_chrome());
  const std::string page = server.url("/a");
  const std::string origin = page.substr(0, page.size() - 2);
  ASSERT_TRUE(navigate_to(gui.app(), page, "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-1"));
  ASSERT_TRUE(chrome_shows("document.querySelector('[data-tab-id=\"tab-1\"] .tab-title')?.textContent === 'Page A'"));
  ASSERT_TRUE(click("#security-btn", "!document.getElementById('site-popover').classList.contains('hidden')"));
  ASSERT_TRUE(gui.invoke("close_tab", {{"tabId", "tab-1"}}).ok());
  ASSERT_TRUE(
      click("#clear-site-data-btn", "!document.getElementById('site-popover-cleared').classList.contains('hidden')"));
  const std::string failed = "Clearing site data for " + origin + " failed: webview not found";
  EXPECT_EQ(gui.value_of("ui", R"(
      const line = document.getElementById('site-popover-cleared');
      return [line.textContent, line.classList.contains('text-error'), line.classList.contains('text-success'),
              document.getElementById('nav-status').textContent];)"),
            Json::array({failed, true, false, failed}));
  keep_window_screenshot("site_data_not_cleared");
}

TEST_F(ClearingData, ClearCookiesAndCacheAsksFirstAndDecliningKeepsEverything) {
  ASSERT_TRUE(gui.open_chrome());
  const std::string page = server.url("/a");
  ASSERT_TRUE(navigate_to(gui.app(), page, "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-1"));
  ASSERT_EQ(gui.value_of("browser-tab-tab-1", "document.cookie = 'kept=1; max-age=3600'; return document.cookie;"),
            "kept=1");
  const std::string tab_one_title = "document.querySelector('[data-tab-id=\"tab-1\"] .tab-title').textContent";
  ASSERT_TRUE(chrome_shows(tab_one_title + " === 'Page A'"));
  ASSERT_TRUE(gui.run_until([&] { return load_state(gui.app()).history == std::vector<std::string>{page}; }));
  // The button is on the new-tab page: a second tab shows it.
  ASSERT_TRUE(click("#new-tab-btn", "document.activeElement.id === 'home-search-input'"));
  // The page's chip in the recent sites moves the button down when it comes.
  ASSERT_TRUE(chrome_shows("document.querySelectorAll('#recent-history button').length === 1"));
  const std::string opened = "document.getElementById('clear-data-modal').open";

  for (const std::string decline : {"Cancel", "Escape"}) {
    SCOPED_TRACE(decline);
    ASSERT_TRUE(click("#clear-data-btn", opened));
    if (decline == "Cancel") {
      keep_window_screenshot("clear_data_confirmation");
      EXPECT_EQ(
          gui.value_of(
              "ui",
              "return document.querySelector('#clear-data-modal .modal-box').innerText.replace(/\\s+/g, ' ').trim();"),
          "Clear cookies & cache? This removes, and cannot be undone: the cookies, cache and site storage of "
          "every site the history the pages open in every tab: each tab goes back to the new-tab page "
          "Bookmarks and downloads are kept. Cancel Clear");
      ASSERT_TRUE(click("#clear-data-cancel", "!" + opened));
    } else {
      ASSERT_TRUE(input.key("Escape"));
      ASSERT_TRUE(chrome_shows("!" + opened));
    }
    EXPECT_EQ(gui.value_of("browser-tab-tab-1", "return document.cookie;"), "kept=1");
    EXPECT_EQ(load_state(gui.app()).history, std::vector<std::string>{page});
    EXPECT_EQ(gui.value_of("ui", "return " + tab_one_title + ";"), "Page A");
    EXPECT_EQ(gui.value_of("ui", "return document.getElementById('nav-status').textContent;"),
              "Press Ctrl+L to search, Ctrl+T for a new tab, Ctrl+F to find in page");
  }

  ASSERT_TRUE(click("#clear-data-btn", opened));
  ASSERT_TRUE(click("#clear-data-confirm",
                    "document.getElementById('nav-status').textContent === 'Cookies, cache, and history cleared'"));
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", "return document.cookie;"), "");
  EXPECT_TRUE(load_state(gui.app()).history.empty());
  EXPECT_EQ(gui.value_of("ui", "return " + tab_one_title + ";"), "New Tab");
  EXPECT_TRUE(chrome_shows("document.hasFocus() && document.activeElement.id === 'home-search-input'"));
  keep_window_screenshot("clear_data_done");
}

}  // namespace
}  // namespace orvi
