// A tab's address is the page it shows: what the bar says, what the history
// records and where the saved tab comes back after a restart. Driven with the
// user's own keys and clicks in the real chrome and real pages.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "click_until.h"
#include "closed_port.h"
#include "fixtures/local_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"
#include "support/temp_dir.h"

namespace orvi {
namespace {

using test::click_until;
using test::GuiApp;
using test::keep_screenshot;
using test::LocalServer;
using test::RealInput;

constexpr const char* STYLE =
    "<style>body { font: 32px/2 sans-serif; margin: 30px; } a, button { display: block; "
    "width: 12em; font-size: 32px; }</style>";

// Two frames, each sent to a new address every few milliseconds once the
// page has loaded, for as long as it is shown.
const std::string MOVING_FRAMES = std::string("<!doctype html><title>Frames</title>") + STYLE + R"html(
  <a id="next" href="/b">Page B</a>
  <iframe id="f1" src="/step?f=1&n=0"></iframe><iframe id="f2" src="/step?f=2&n=0"></iframe>
  <script>
    let n = 0;
    const move = () => { n += 1; for (const f of [1, 2]) document.getElementById('f' + f).src = `/step?f=${f}&n=${n}`; };
    addEventListener('load', () => setInterval(move, 4));
  </script>)html";

const std::string PAGE = std::string("<!doctype html><title>Page</title>") + STYLE + R"html(
  <a id="file" href="/data.bin">The data</a>
  <a id="moved" href="/moved">Moved page</a>
  <a id="part" href="#part">A part of the page</a>
  <button id="push" onclick="history.pushState({}, '', '/page?pushed')">Push</button>)html";

const std::string PAGE_B = std::string("<!doctype html><title>Page B</title>") + STYLE + "<p>B";

class TabAddress : public testing::Test {
 protected:
  void SetUp() override {
    gui.set_download_dir(downloads.path());
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(gui.wait_for_page("ui", "document.querySelector('#tabs-container [data-tab-id]')"));
    ASSERT_TRUE(gui.listen_in_chrome({"browser-navigated", "browser-download"}));
  }

  Json chrome(const std::string& body) { return gui.value_of("ui", body); }

  // Types `text` into the address bar and presses Enter, as the user does.
  void type_address(const std::string& text) {
    const Json at = chrome(
        "const r = document.getElementById('search-input').getBoundingClientRect();"
        "return [r.left + r.width / 2, r.top + r.height / 2];");
    ASSERT_TRUE(click_until(gui, input, "ui", at[0].get<double>(), at[1].get<double>(), [&] {
      return chrome("return document.hasFocus() && document.activeElement.id === 'search-input';") == true;
    }));
    ASSERT_TRUE(input.key("ctrl+a"));
    ASSERT_TRUE(input.type(text));
    ASSERT_TRUE(input.key("Return"));
  }

  // Clicks the element `id` of the tab's page with the real mouse, until
  // `taken` holds.
  void click_in_page(const std::string& id, const std::function<bool()>& taken) {
    const Json at = gui.value_of(TAB, "const r = document.getElementById('" + id +
                                          "').getBoundingClientRect(); return [r.left + 30, r.top + r.height / 2];");
    ASSERT_TRUE(at.is_array()) << id << ": " << at.dump();
    ASSERT_TRUE(click_until(gui, input, TAB, at[0].get<double>(), at[1].get<double>(), taken)) << id;
  }

  void shows(const std::string& path) {
    ASSERT_TRUE(gui.wait_for_page(TAB, "location.pathname + location.search === '" + path + "'")) << path;
  }

  // Lets whatever is still on its way arrive.
  void settle() {
    gui.run_until([] { return false; }, std::chrono::seconds(1));
  }

  // The tab view's own address.
  std::string address() {
    auto current = gui.shell().current_url(TAB);
    return current ? *current : std::string();
  }

  std::string bar() { return chrome("return document.getElementById('search-input').value;").get<std::string>(); }

  // The first saved tab, as a restart would bring it back.
  SavedTab saved_tab() {
    const auto tabs = load_state(gui.app()).saved_tabs;
    return tabs.empty() ? SavedTab{} : tabs.front();
  }

  std::vector<std::string> navigated() {
    std::vector<std::string> urls;
    for (const auto& event : gui.heard("browser-navigated")) urls.push_back(event.value("url", "?"));
    return urls;
  }

  bool downloaded() {
    for (const auto& event : gui.heard("browser-download")) {
      if (event.value("status", "") == "finished") return true;
    }
    return false;
  }

  void screenshot(const std::string& name) {
    keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))), name);
  }

  const std::string TAB = tab_label("tab-1");
  std::atomic<int> frame_steps{0};
  std::atomic<bool> slow_asked{false};
  std::atomic<bool> slow_answers{false};
  LocalServer server{[this](httplib::Server& s) {
    const auto html = [&s](const std::string& path, const std::string& page) {
      s.Get(path, [page](const httplib::Request&, httplib::Response& r) { r.set_content(page, "text/html"); });
    };
    html("/frames", MOVING_FRAMES);
    html("/page", PAGE);
    html("/b", PAGE_B);
    s.Get("/step", [this](const httplib::Request&, httplib::Response& r) {
      ++frame_steps;
      r.set_content("<!doctype html><p>step", "text/html");
    });
    // No Content-Disposition: only the type says it is no page.
    s.Get("/data.bin", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string("\x7f"
                                "ELF\0 data",
                                10),
                    "application/octet-stream");
    });
    s.Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/b?moved"); });
    // Answers once the test lets it, which is after the tab has gone on.
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
      slow_asked = true;
      for (int waited = 0; !slow_answers && waited < 300; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      r.set_content(PAGE_B, "text/html");
    });
  }};
  test::TempDir downloads;
  // Real clicks and keys need a display no other test's windows share.
  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui;
  RealInput input{gui.shell()};
};

TEST_F(TabAddress, FramesThatKeepMovingNeverBecomeTheTabsAddress) {
  type_address(server.url("/frames"));
  shows("/frames");
  ASSERT_TRUE(gui.run_until([&] { return frame_steps > 60; }));
  click_in_page("next", [&] { return address() == server.url("/b"); });
  shows("/b");
  ASSERT_TRUE(gui.run_until([&] { return bar() == server.url("/b"); })) << bar();
  settle();

  EXPECT_EQ(navigated(), (std::vector<std::string>{server.url("/frames"), server.url("/b")}));
  const auto state = load_state(gui.app());
  EXPECT_EQ(state.history, (std::vector<std::string>{server.url("/b"), server.url("/frames")}));
  EXPECT_EQ(state.last_url, server.url("/b"));
  EXPECT_EQ(saved_tab().url, server.url("/b"));
}

TEST_F(TabAddress, AClickedLinkToAFileSavesItAndTheTabKeepsItsPage) {
  type_address(server.url("/page"));
  shows("/page");
  click_in_page("file", [&] { return !gui.heard("browser-download").empty(); });
  ASSERT_TRUE(gui.run_until([&] { return downloaded(); }));
  settle();

  EXPECT_TRUE(std::filesystem::exists(downloads.path() / "data.bin"));
  EXPECT_EQ(gui.value_of(TAB, "return location.pathname;"), "/page");
  EXPECT_EQ(bar(), server.url("/page"));
  EXPECT_EQ(navigated(), std::vector<std::string>{server.url("/page")});
  EXPECT_EQ(load_state(gui.app()).history, std::vector<std::string>{server.url("/page")});
  // A restart brings the page back, not the file again.
  EXPECT_EQ(saved_tab().url, server.url("/page"));
  screenshot("tab_address_after_a_file_link");
}

// Typed over a page: a file, an address the blocker refuses, and one whose
// server cannot be reached, which shows the engine's error page.
TEST_F(TabAddress, ATypedAddressThatBringsNoPageLeavesTheTabOnThePageItShows) {
  type_address(server.url("/page"));
  shows("/page");
  ASSERT_TRUE(gui.run_until([&] { return navigated().size() == 1; }));
  const auto back_on_page = [&](std::size_t reports) {
    return gui.run_until([&] {
      return navigated().size() == reports && bar() == server.url("/page") && saved_tab().url == server.url("/page");
    });
  };

  type_address(server.url("/data.bin"));
  ASSERT_TRUE(gui.run_until([&] { return downloaded(); }));
  ASSERT_TRUE(back_on_page(2)) << bar() << " " << saved_tab().url;

  type_address("http://ads.doubleclick.net/banner");
  ASSERT_TRUE(back_on_page(3)) << bar() << " " << saved_tab().url;
  EXPECT_EQ(gui.value_of(TAB, "return document.title;"), "Page");

  const test::ClosedPort closed;
  const std::string unreachable = closed.url("/gone");
  type_address(unreachable);
  ASSERT_TRUE(gui.run_until([&] { return navigated().size() == 4; }));
  settle();
  // The error page shows at the address that failed: the bar and a restart
  // keep it, so that it can be tried again, but it is no visit.
  EXPECT_EQ(address(), unreachable);
  EXPECT_EQ(bar(), unreachable);
  EXPECT_EQ(saved_tab().url, unreachable);
  EXPECT_EQ(navigated(),
            (std::vector<std::string>{server.url("/page"), server.url("/page"), server.url("/page"), unreachable}));
  EXPECT_EQ(load_state(gui.app()).history, std::vector<std::string>{server.url("/page")});
  screenshot("tab_address_error_page");
}

TEST_F(TabAddress, ANewTabWhoseFirstAddressIsAFileIsANewTabAgain) {
  type_address(server.url("/data.bin"));
  ASSERT_TRUE(gui.run_until([&] { return downloaded(); }));
  ASSERT_TRUE(gui.run_until([&] { return navigated() == std::vector<std::string>{""}; })) << Json(navigated());
  ASSERT_TRUE(gui.run_until([&] { return saved_tab().url.empty(); })) << saved_tab().url;
  ASSERT_TRUE(gui.run_until([&] { return !gui.shell().is_mapped(TAB); }));
  EXPECT_EQ(bar(), "");
  EXPECT_EQ(saved_tab().title, "New Tab");
  EXPECT_EQ(chrome("return [...document.querySelectorAll('#tabs-container .tab-title')].map((t) => t.textContent);"),
            Json::array({"New Tab"}));
  EXPECT_TRUE(load_state(gui.app()).history.empty());
  screenshot("tab_address_new_tab_after_a_file");
}

// An address typed while the one typed before still loads: the tab goes
// there, and is not set back to its page in between.
TEST_F(TabAddress, AnAddressTypedWhileAnotherLoadsIsWhereTheTabGoes) {
  type_address(server.url("/page"));
  shows("/page");
  type_address(server.url("/slow"));
  ASSERT_TRUE(gui.run_until([&] { return slow_asked.load(); }));
  type_address(server.url("/b"));
  shows("/b");
  settle();

  EXPECT_EQ(navigated(), (std::vector<std::string>{server.url("/page"), server.url("/b")}));
  EXPECT_EQ(bar(), server.url("/b"));
  EXPECT_EQ(saved_tab().url, server.url("/b"));
  slow_answers = true;
}

// A redirect ends where the page is; a part of the page and the history API
// move the tab's address within the page, and the chrome's Back goes back.
TEST_F(TabAddress, TheAddressFollowsRedirectsAndThePagesOwnMoves) {
  type_address(server.url("/page"));
  shows("/page");
  click_in_page("part", [&] { return bar() == server.url("/page#part"); });
  EXPECT_TRUE(gui.run_until([&] { return saved_tab().url == server.url("/page#part"); })) << saved_tab().url;
  click_in_page("push", [&] { return bar() == server.url("/page?pushed"); });
  click_in_page("moved", [&] { return address() == server.url("/b?moved"); });
  ASSERT_TRUE(gui.run_until([&] { return bar() == server.url("/b?moved"); })) << bar();

  const Json back = chrome(
      "const r = document.getElementById('nav-back').getBoundingClientRect();"
      "return [r.left + r.width / 2, r.top + r.height / 2];");
  ASSERT_TRUE(click_until(gui, input, "ui", back[0].get<double>(), back[1].get<double>(), [&] {
    return bar() == server.url("/page?pushed");
  })) << bar();
  EXPECT_TRUE(gui.run_until([&] { return saved_tab().url == server.url("/page?pushed"); })) << saved_tab().url;
  settle();
  // Visits are the pages that came, Back bringing one again, not their moves
  // within themselves.
  EXPECT_EQ(load_state(gui.app()).history,
            (std::vector<std::string>{server.url("/page?pushed"), server.url("/b?moved"), server.url("/page")}));
}

}  // namespace
}  // namespace orvi
