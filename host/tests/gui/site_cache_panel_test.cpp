#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <string>

#include "app/browser_hooks.h"
#include "browser/active_tab.h"
#include "browser/open_page.h"
#include "click_until.h"
#include "fixtures/fake_site.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"

namespace orvi {
namespace {

constexpr const char* SITE_PAGE = R"(<!doctype html><html><head><title>styled</title>
  <link rel="stylesheet" href="/site.css"><script src="/site.js"></script>
</head><body><h1>Styled</h1><p>Some text to click in.</p></body></html>)";

// What of the site's cache a page of it shows.
constexpr const char* CACHE_IN_PAGE = R"(return [Boolean(document.getElementById('orvi-cached-css')),
  document.querySelectorAll('[data-orvi-cached-src]').length];)";

class SiteCachePanel : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gui.open_chrome());
    gui.app().browser.hooks = make_browser_hooks();
  }

  // The centre of the chrome's element `id`, or null while it is not shown.
  Json centre_of(const std::string& id) {
    return gui.value_of("ui",
                        "const e = document.getElementById(" + Json(id).dump() +
                            "); if (!e || !e.getClientRects().length) return null; "
                            "const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];");
  }

  // One click of the user on the chrome's element `id`, and whether it had
  // its effect in time: no second try, as a person expects none.
  bool click_once(const std::string& id, const std::function<bool()>& taken) {
    const Json at = centre_of(id);
    if (!at.is_array()) {
      std::cerr << id << " is not shown\n";
      return false;
    }
    return input.click("ui", at[0].get<double>(), at[1].get<double>()) &&
           gui.run_until(taken, std::chrono::seconds(10));
  }

  bool chrome_shows(const std::string& expression) {
    return gui.value_of("ui", "return Boolean(" + expression + ");") == true;
  }

  // Whether the panel's list shows the site.
  bool listed() {
    return chrome_shows(
        "[...document.querySelectorAll('#css-cache-list .font-mono')].some((e) => e.textContent === '127.0.0.1')");
  }

  const bool own_display_ = (test::use_own_display(), true);
  test::GuiApp gui;
  test::RealInput input{gui.shell()};
};

TEST_F(SiteCachePanel, EveryClickOnThePanelTakesAndARemovedSiteGetsNothingBack) {
  test::SiteHost site({
      {"/docs/one.html", {200, "text/html", SITE_PAGE}},
      {"/docs/two.html", {200, "text/html", SITE_PAGE}},
      {"/site.css", {200, "text/css", "h1 { color: rgb(200, 30, 30); }"}},
      {"/site.js", {200, "application/javascript", "window.siteRan = true;"}},
  });
  const std::string label = tab_label("tab-1");
  ASSERT_TRUE(navigate_to(gui.app(), site.url("/docs/one.html"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(label, "window.siteRan"));
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('css-cache-domain')"));
  const auto side_menu_open = [&] {
    return chrome_shows(
        "!document.getElementById('side-menu').hidden && "
        "!document.getElementById('side-menu').classList.contains('hidden')");
  };
  ASSERT_TRUE(click_once("options-btn", side_menu_open));

  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(gui.run_until([&] {
      return centre_of("css-cache-save-btn").is_array() &&
             chrome_shows("!document.getElementById('css-cache-save-btn').disabled");
    }));
    ASSERT_TRUE(click_once("css-cache-save-btn", [&] {
      return listed() && chrome_shows("document.getElementById('css-cache-save-btn').textContent === 'Update Cache'");
    }));
    // The user clicks in the page, then on the reload button, then opens the
    // side menu again.
    ASSERT_TRUE(test::click_until(gui, input, label, 60, 60,
                                  [&] { return gui.value_of(label, "return document.hasFocus();") == true; }));
    ASSERT_EQ(gui.value_of(label, "window.beforeReload = true; return true;"), true);
    ASSERT_TRUE(click_once("nav-reload", [&] {
      return gui.value_of(label, "return window.beforeReload ?? null;") != true;
    })) << "the reload button did not take";
    ASSERT_TRUE(gui.wait_for_page(label,
                                  "!window.beforeReload && window.siteRan && "
                                  "document.getElementById('orvi-cached-css')"))
        << gui.value_of(label,
                        "return [window.beforeReload ?? null, window.siteRan ?? null, "
                        "Boolean(document.getElementById('orvi-cached-css'))];");

    // The click in the page closed the side menu, as a click outside it does.
    // Opened again, it is clicked once the page has made room for it: until
    // then the page lies over it.
    ASSERT_TRUE(gui.run_until([&] { return !side_menu_open(); }));
    const auto page_width = [&] { return gtk_widget_get_width(GTK_WIDGET(gui.shell().web_view(label))); };
    ASSERT_TRUE(gui.run_until([&] { return page_width() > 0; }));
    const int full_width = page_width();
    ASSERT_TRUE(click_once("options-btn", side_menu_open));
    ASSERT_TRUE(gui.run_until([&] { return page_width() < full_width; }));
    ASSERT_TRUE(click_once("css-cache-remove-btn", [&] {
      return !listed() && chrome_shows("document.getElementById('css-cache-remove-btn').classList.contains('hidden')");
    })) << "Remove did not take";
    EXPECT_TRUE(gui.run_until([&] { return gui.value_of(label, CACHE_IN_PAGE) == Json::array({false, 0}); }));

    // The panel's own close button, then the options button again.
    ASSERT_TRUE(click_once("side-menu-close", [&] { return !side_menu_open(); })) << "the panel's close did not take";
    ASSERT_TRUE(click_once("options-btn", side_menu_open));
  }
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "site_cache_panel_after_remove");

  // Every page of the site loads as an uncached one: no styles, no images,
  // no scripts put back, and no document of it is watched any longer.
  ASSERT_TRUE(navigate_to(gui.app(), site.url("/docs/two.html"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(label, "location.pathname === '/docs/two.html' && window.siteRan"));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  gui.run_until([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(gui.value_of(label, CACHE_IN_PAGE), Json::array({false, 0}));
}

}  // namespace
}  // namespace orvi
