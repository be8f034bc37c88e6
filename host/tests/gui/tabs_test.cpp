#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <string_view>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/navigation.h"
#include "browser/open_page.h"
#include "browser/page_requests.h"
#include "browser/tab_bootstrap.h"
#include "common/c_ptr.h"
#include "fixtures/page_server.h"
#include "gui_app.h"

namespace orvi {
namespace {

using shell::Rect;
using test::GuiApp;
using test::PageServer;

using Payload = nlohmann::json;

const Rect CONTENT{0, 84, 1100, 636};

constexpr const char* PAGE_A = R"(<!doctype html><title>Page A</title>
  <a id="next" href="/b">next</a>
  <a id="ad" href="http://ads.doubleclick.net/click?id=1">ad</a>
  <form id="form" method="post" action="/b?posted"><input name="q" value="x"></form>)";
constexpr const char* PAGE_B = "<!doctype html><title>Page B</title><p>B";

class Tabs : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gui.open_chrome());
    // The chrome page hears the host's events; the test reads what it heard.
    ASSERT_EQ(gui.value_of("ui", R"(
      window.heard = [];
      for (const name of ['browser-navigated', 'browser-title-changed', 'browser-blocked-count', 'browser-open-tab',
                          'passkey-fallback', 'browser-loading']) {
        await window.__ORVI__.event.listen(name, (e) => window.heard.push([e.event, e.payload]));
      }
      return true;)"),
              true);
  }

  // Opens `path` in a tab and waits for its page.
  void open(const std::string& tab, const std::string& path, bool is_private = false) {
    ASSERT_TRUE(navigate_to(gui.app(), server.url(path), tab, is_private).ok());
    ASSERT_TRUE(gui.wait_for_page(tab_label(tab), "location.pathname + location.search === '" + path + "'"));
  }

  // The payloads of the events named `name` the chrome has heard so far. Read
  // back through the page, so compared without regard to member order.
  std::vector<Payload> heard(const std::string& name) {
    std::vector<Payload> payloads;
    for (const auto& entry : gui.value_of("ui", "return window.heard;")) {
      if (entry[0] == name) payloads.push_back(Payload::parse(entry[1].dump()));
    }
    return payloads;
  }

  bool wait_heard(const std::string& name, std::size_t count) {
    return gui.run_until([&] { return heard(name).size() >= count; });
  }

  GuiApp gui;
  PageServer server{{{"/a", PAGE_A}, {"/b", PAGE_B}}};
};

TEST_F(Tabs, APageOpensInItsTabsViewAtTheContentRectangleAndOnlyTheActiveTabShows) {
  open("tab-1", "/a");
  EXPECT_TRUE(gui.run_until([&] { return gui.shell().allocation("browser-tab-tab-1") == CONTENT; }));
  EXPECT_EQ(*gui.shell().current_url("browser-tab-tab-1"), server.url("/a"));

  open("tab-2", "/b");
  EXPECT_FALSE(gui.shell().is_mapped("browser-tab-tab-1"));
  EXPECT_TRUE(gui.shell().is_mapped("browser-tab-tab-2"));
  EXPECT_TRUE(gui.run_until([&] { return gui.shell().allocation("browser-tab-tab-2") == CONTENT; }));

  ASSERT_TRUE(navigate_to(gui.app(), server.url("/b"), "tab-1").ok());
  EXPECT_TRUE(gui.shell().is_mapped("browser-tab-tab-1"));
  EXPECT_FALSE(gui.shell().is_mapped("browser-tab-tab-2"));
  EXPECT_TRUE(gui.run_until([&] { return *gui.shell().current_url("browser-tab-tab-1") == server.url("/b"); }));
  EXPECT_EQ(gui.shell().webview_labels(), (std::vector<std::string>{"browser-tab-tab-1", "browser-tab-tab-2", "ui"}));
}

TEST_F(Tabs, TitleAndHistoryFollowARealNavigation) {
  open("tab-1", "/a");
  EXPECT_TRUE(gui.run_until([&] { return gui.shell().title("main") == "Orvi Browser \u2014 Page A"; }));
  ASSERT_TRUE(gui.shell().evaluate_script("browser-tab-tab-1", "document.getElementById('next').click();").ok());
  EXPECT_TRUE(gui.run_until([&] { return gui.shell().title("main") == "Orvi Browser \u2014 Page B"; }));
  ASSERT_TRUE(gui.run_until([&] { return load_state(gui.app()).history.size() == 2; }));

  const auto state = load_state(gui.app());
  EXPECT_EQ(state.history, (std::vector<std::string>{server.url("/b"), server.url("/a")}));
  EXPECT_EQ(state.last_url, server.url("/b"));
  ASSERT_TRUE(wait_heard("browser-title-changed", 2));
  EXPECT_EQ(heard("browser-title-changed").back(), (Payload{{"tabId", "tab-1"}, {"title", "Page B"}}));
}

TEST_F(Tabs, EachPageTheTabCommitsIsReportedAndRecordedOnceWithItsOwnAddress) {
  open("tab-1", "/a");
  ASSERT_TRUE(gui.run_until([&] { return heard("browser-navigated").size() >= 1; }));
  ASSERT_TRUE(gui.value_of("ui", "window.heard = []; return true;"));

  // A link, then a script setting the address, then a form posted: each load
  // is the page's own, so WebKit shows the old address until it commits.
  const auto next = [&](const std::string& script, const std::string& path) {
    ASSERT_TRUE(gui.shell().evaluate_script("browser-tab-tab-1", script).ok());
    // Not asked through the page while it goes: an answer from the old
    // document never comes.
    ASSERT_TRUE(
        gui.run_until([&] { return gui.shell().current_url("browser-tab-tab-1").value() == server.url(path); }));
    ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-1"));
  };
  next("document.getElementById('next').click();", "/b");
  next("location.href = '/a?by=script';", "/a?by=script");
  next("document.getElementById('form').submit();", "/b?posted");
  ASSERT_TRUE(gui.run_until([&] { return heard("browser-navigated").size() >= 3; }));
  ASSERT_TRUE(gui.run_until([&] { return heard("browser-loading").size() >= 6; }));

  std::vector<Payload> expected;
  for (const auto* path : {"/b", "/a?by=script", "/b?posted"}) {
    expected.push_back(Payload{{"tabId", "tab-1"}, {"url", server.url(path)}});
  }
  EXPECT_EQ(heard("browser-navigated"), expected);
  const auto state = load_state(gui.app());
  EXPECT_EQ(state.history, (std::vector<std::string>{server.url("/b?posted"), server.url("/a?by=script"),
                                                     server.url("/b"), server.url("/a")}));
  EXPECT_EQ(state.last_url, server.url("/b?posted"));
}

TEST_F(Tabs, APrivateTabsCookiesStayInItAndOffTheDisk) {
  open("tab-1", "/a");
  open("tab-2", "/a", true);
  ASSERT_EQ(gui.value_of("browser-tab-tab-2",
                         "document.cookie = 'private=c4f1e9d2; path=/; max-age=3600'; return document.cookie;"),
            "private=c4f1e9d2");
  ASSERT_EQ(gui.value_of("browser-tab-tab-1",
                         "document.cookie = 'shared=7b3a0e55; path=/; max-age=3600'; return document.cookie;"),
            "shared=7b3a0e55");
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", "return document.cookie;"), "shared=7b3a0e55");
  EXPECT_EQ(gui.value_of("browser-tab-tab-2", "return document.cookie;"), "private=c4f1e9d2");

  // Once the shared store has written its cookie, look for the private one in
  // every file of the test's home and data folders.
  const auto home = std::filesystem::path(g_get_home_dir()).parent_path();
  auto files_holding = [&](const std::string& needle) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             home, std::filesystem::directory_options::skip_permission_denied)) {
      if (!entry.is_regular_file()) continue;
      gchar* raw = nullptr;
      gsize length = 0;
      if (!g_file_get_contents(entry.path().c_str(), &raw, &length, nullptr)) continue;
      const GCharPtr contents(raw);
      if (std::string_view(raw, length).find(needle) != std::string_view::npos) found.push_back(entry.path());
    }
    return found;
  };
  ASSERT_TRUE(gui.run_until([&] { return !files_holding("7b3a0e55").empty(); }));
  EXPECT_TRUE(files_holding("c4f1e9d2").empty());
  EXPECT_TRUE(load_state(gui.app()).history == std::vector<std::string>{server.url("/a")});
}

TEST_F(Tabs, ALinkToABlockedDomainIsCancelledAndCounted) {
  open("tab-1", "/a");
  ASSERT_TRUE(gui.shell().evaluate_script("browser-tab-tab-1", "document.getElementById('ad').click();").ok());
  ASSERT_TRUE(wait_heard("browser-blocked-count", 2));
  EXPECT_EQ(heard("browser-blocked-count").back(), (Payload{{"count", 1}, {"tabId", "tab-1"}}));
  EXPECT_EQ(*gui.shell().current_url("browser-tab-tab-1"), server.url("/a"));
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", "return document.title;"), "Page A");
}

// A page's requests for new tabs are tested with real clicks (PageRequests).
TEST_F(Tabs, APagesNotificationOfAnAllowedSiteIsShownNamedByTheSiteAndThePageStaysPut) {
  (void)update_state(gui.app(),
                     [&](BrowserState& state) { state.site_permissions[server.url("")]["notifications"] = "allow"; });
  open("tab-1", "/a");
  const auto loads = heard("browser-loading").size();
  auto& notifier = static_cast<shell::FakeNotifier&>(gui.app().notifier);
  ASSERT_TRUE(
      gui.shell().evaluate_script("browser-tab-tab-1", "new Notification('Hi there!', {body: 'From the page'});").ok());
  ASSERT_TRUE(gui.run_until([&] { return !notifier.shown.empty(); }));
  EXPECT_EQ(notifier.shown[0].title, server.url(""));
  EXPECT_EQ(notifier.shown[0].body, "Hi there!\nFrom the page");

  EXPECT_EQ(*gui.shell().current_url("browser-tab-tab-1"), server.url("/a"));
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", "return document.title;"), "Page A");
  EXPECT_EQ(heard("browser-loading").size(), loads);
}

// The shortcut keys and the links opened in a new tab, which only the user
// can press and click, are tested with real input (BrowserMessages,
// PageRequests).
TEST_F(Tabs, TheBootstrapScriptSignalsPrivacyAndInstallsItselfOnce) {
  open("tab-1", "/a");
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", R"(
    return [navigator.doNotTrack, navigator.globalPrivacyControl, Notification.permission,
            await Notification.requestPermission()];)"),
            Json::array({"1", true, "granted", "granted"}));

  // Run again in the same document, the script leaves what it installed alone.
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", "const before = window.Notification; (0, eval)(" +
                                                  Json(tab_bootstrap_script()).dump() +
                                                  "); return window.Notification === before && before.name;"),
            "OrviNotification");
}

TEST_F(Tabs, AFailedPasskeyRequestAsksTheUserAndThePageStillSeesTheError) {
  // A stand-in credentials store, installed before the bootstrap script, that
  // fails each request with the error the request names.
  constexpr const char* CREDENTIALS_STUB = R"(
    Object.defineProperty(navigator, 'credentials', {configurable: true, value: {
      get: async (options) => { throw new DOMException('refused', options.failWith); },
      create: async (options) => { throw new DOMException('refused', options.failWith); },
    }});)";
  shell::TabViewOptions tab;
  tab.label = "browser-tab-tab-1";
  tab.url = server.url("/a");
  tab.bounds = CONTENT;
  tab.is_private = true;
  tab.init_scripts = {CREDENTIALS_STUB, tab_bootstrap_script()};
  tab.world_scripts = {{std::string(PAGE_REQUESTS_WORLD), page_requests_script()}};
  tab.handlers.on_navigation = [this](const std::string& url) {
    return handle_tab_navigation(gui.app(), "tab-1", "browser-tab-tab-1", url);
  };
  tab.handlers.on_world_message = [this](const std::string& world, const std::string& message) {
    if (world == PAGE_REQUESTS_WORLD) route_page_request(gui.app(), "tab-1", "browser-tab-tab-1", message);
  };
  const auto added = gui.shell().add_tab_view("main", std::move(tab));
  ASSERT_TRUE(added.ok()) << added.error();
  set_active_tab_id(gui.app(), "tab-1");
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-1"));

  EXPECT_EQ(gui.value_of("browser-tab-tab-1", R"(
    const outcomes = [];
    for (const [call, failWith, publicKey] of [['get', 'AbortError', {}], ['get', 'NotAllowedError', undefined],
                                               ['create', 'SecurityError', {}]]) {
      try {
        await navigator.credentials[call]({publicKey, failWith});
        outcomes.push('resolved');
      } catch (error) {
        outcomes.push(error.name);
      }
    }
    return outcomes;)"),
            Json::array({"AbortError", "NotAllowedError", "SecurityError"}));
  // Not the cloud service's page: the user is asked over it, and the chrome
  // offers no sign-in.
  ASSERT_TRUE(gui.run_until([&] { return gui.shell().question_bar("browser-tab-tab-1") != nullptr; }));
  EXPECT_TRUE(heard("passkey-fallback").empty());
}

// WebKit refuses window.open without a user gesture before it asks the host
// (the page gets null), and a test cannot make a trusted gesture; a link with
// a target asks through the same new-window request.
TEST_F(Tabs, ANewWindowFromABackgroundTabLoadsInThatTabWhichBecomesActive) {
  open("tab-1", "/a");
  open("tab-2", "/b");
  ASSERT_TRUE(gui.shell()
                  .evaluate_script("browser-tab-tab-1", R"(
    const link = Object.assign(document.createElement('a'), {href: '/b?popup', target: '_blank'});
    document.body.appendChild(link);
    link.click();)")
                  .ok());
  ASSERT_TRUE(gui.run_until([&] { return *gui.shell().current_url("browser-tab-tab-1") == server.url("/b?popup"); }));
  EXPECT_EQ(active_tab_id(gui.app()), "tab-1");
  EXPECT_TRUE(gui.shell().is_mapped("browser-tab-tab-1"));
  EXPECT_FALSE(gui.shell().is_mapped("browser-tab-tab-2"));
  EXPECT_EQ(gui.shell().webview_labels(), (std::vector<std::string>{"browser-tab-tab-1", "browser-tab-tab-2", "ui"}));
  EXPECT_EQ(*gui.shell().current_url("browser-tab-tab-2"), server.url("/b"));
}

// A page's notifications reach the browser through its own script world as
// they are made, none lost and in order, also several made in one task.
TEST_F(Tabs, NotificationsMadeBackToBackAllArriveInOrder) {
  (void)update_state(gui.app(),
                     [&](BrowserState& state) { state.site_permissions[server.url("")]["notifications"] = "allow"; });
  open("tab-1", "/a");
  auto& notifier = static_cast<shell::FakeNotifier&>(gui.app().notifier);
  auto titles = [&] {
    std::vector<std::string> out;
    for (const auto& shown : notifier.shown) out.push_back(shown.body.value_or(""));
    return out;
  };
  ASSERT_EQ(gui.value_of("browser-tab-tab-1", R"(
    for (let i = 0; i < 30; i++) {
      new Notification(String(i));
      await new Promise((next) => setTimeout(next, 0));
    }
    return true;)"),
            true);
  std::vector<std::string> expected;
  for (int i = 0; i < 30; ++i) expected.push_back(std::to_string(i));
  EXPECT_TRUE(gui.run_until([&] { return titles().size() >= expected.size(); }));
  EXPECT_EQ(titles(), expected);

  ASSERT_TRUE(gui.shell()
                  .evaluate_script("browser-tab-tab-1", "for (const title of ['x', 'y', 'z']) new Notification(title);")
                  .ok());
  ASSERT_TRUE(gui.run_until([&] { return titles().size() == expected.size() + 3; }));
  for (const auto* title : {"x", "y", "z"}) expected.emplace_back(title);
  EXPECT_EQ(titles(), expected);
}

}  // namespace
}  // namespace orvi
