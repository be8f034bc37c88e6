#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "app/browser_hooks.h"
#include "browser/active_tab.h"
#include "browser/open_page.h"
#include "browser/site_cache/store.h"
#include "click_until.h"
#include "fixtures/fake_site.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"

namespace orvi {
namespace {

// A page of the site, with an image where given.
std::string site_page(const std::string& image = "") {
  return R"(<!doctype html><html><head><title>styled</title>
  <link rel="stylesheet" href="/site.css"><script src="/site.js"></script>
</head><body><h1>Styled</h1>)" +
         (image.empty() ? "" : "<img src=\"" + image + "\" alt=\"\">") + "<p>Some text to click in.</p></body></html>";
}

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

  bool side_menu_open() {
    return chrome_shows(
        "!document.getElementById('side-menu').hidden && "
        "!document.getElementById('side-menu').classList.contains('hidden')");
  }

  bool open_side_menu() { return test::open_side_menu(gui, input, label); }

  // The site's first page in the tab, and the chrome ready.
  void show_first_page() {
    ASSERT_TRUE(navigate_to(gui.app(), site.url("/docs/one.html"), "tab-1", false).ok());
    ASSERT_TRUE(gui.wait_for_page(label, "window.siteRan"));
    ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('css-cache-domain')"));
  }

  // Another page of the site loads as an uncached one: no styles, no
  // images, no scripts put back, also once its load has ended.
  void expect_second_page_uncached() {
    ASSERT_TRUE(navigate_to(gui.app(), site.url("/docs/two.html"), "tab-1", false).ok());
    ASSERT_TRUE(gui.wait_for_page(
        label, "location.pathname === '/docs/two.html' && window.siteRan && document.readyState === 'complete'"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    gui.run_until([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_EQ(gui.value_of(label, CACHE_IN_PAGE), Json::array({false, 0}));
  }

  const bool own_display_ = (test::use_own_display(), true);
  test::GuiApp gui;
  test::RealInput input{gui.shell()};
  const std::string label = tab_label("tab-1");
  test::SiteHost site{{
      {"/docs/one.html", {200, "text/html", site_page()}},
      {"/docs/two.html", {200, "text/html", site_page()}},
      {"/site.css", {200, "text/css", "h1 { color: rgb(200, 30, 30); }"}},
      {"/site.js", {200, "application/javascript", "window.siteRan = true;"}},
  }};
};

TEST_F(SiteCachePanel, EveryClickOnThePanelTakesAndARemovedSiteGetsNothingBack) {
  ASSERT_NO_FATAL_FAILURE(show_first_page());
  ASSERT_TRUE(open_side_menu());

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
    ASSERT_TRUE(gui.run_until([&] { return !side_menu_open(); }));
    ASSERT_TRUE(open_side_menu());
    ASSERT_TRUE(click_once("css-cache-remove-btn", [&] {
      return !listed() && chrome_shows("document.getElementById('css-cache-remove-btn').classList.contains('hidden')");
    })) << "Remove did not take";
    EXPECT_TRUE(gui.run_until([&] { return gui.value_of(label, CACHE_IN_PAGE) == Json::array({false, 0}); }));

    // The panel's own close button, then the options button again.
    ASSERT_TRUE(click_once("side-menu-close", [&] { return !side_menu_open(); })) << "the panel's close did not take";
    ASSERT_TRUE(open_side_menu());
  }
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "site_cache_panel_after_remove");

  // Every page of the site loads as an uncached one: no styles, no images,
  // no scripts put back, and no document of it is watched any longer.
  ASSERT_NO_FATAL_FAILURE(expect_second_page_uncached());
}

TEST_F(SiteCachePanel, ARemovalWhileTheSiteIsBeingCachedKeepsItRemoved) {
  ASSERT_NO_FATAL_FAILURE(show_first_page());
  const auto save_text_is = [&](const std::string& text) {
    return chrome_shows("document.getElementById('css-cache-save-btn').textContent === " + Json(text).dump() +
                        " && !document.getElementById('css-cache-save-btn').disabled");
  };
  ASSERT_TRUE(open_side_menu());
  auto css_cache = css_cache_dir(gui.app());
  ASSERT_TRUE(css_cache.ok());
  auto folder = site_folder(gui.app(), "127.0.0.1");
  ASSERT_TRUE(folder.ok());

  // Removed once by the panel's Remove button, once by the ×, of the list.
  const std::string row_remove = "css-cache-row-remove";
  for (const std::string& remove_by : {std::string("css-cache-remove-btn"), row_remove}) {
    SCOPED_TRACE(remove_by);
    ASSERT_TRUE(click_once("css-cache-save-btn", [&] { return listed() && save_text_is("Update Cache"); }));

    // The page now shows a slow image: the next run is still fetching it
    // when the user removes the site.
    const std::string image = "/slow-" + std::to_string(remove_by.size()) + ".png";
    site.set(image, {200, "image/png", std::string(64, 'p'), std::chrono::milliseconds(3000)});
    site.set("/docs/one.html", {200, "text/html", site_page(image)});
    ASSERT_TRUE(navigate_to(gui.app(), site.url("/docs/one.html"), "tab-1", false).ok());
    ASSERT_TRUE(gui.wait_for_page(label, "document.querySelector('img') && window.siteRan"));
    ASSERT_TRUE(click_once("css-cache-save-btn", [&] {
      return chrome_shows("document.getElementById('css-cache-save-btn').textContent === 'Caching…'");
    }));
    if (remove_by == row_remove) {
      // The list's × is the only button of its row.
      ASSERT_EQ(gui.value_of("ui",
                             "const b = document.querySelector('#css-cache-list button'); "
                             "b.id = 'css-cache-row-remove'; return true;"),
                true);
    }
    ASSERT_TRUE(click_once(remove_by, [&] { return !listed(); })) << "the removal did not take";

    // The run ends; the site stays removed, and none of its files are left.
    ASSERT_TRUE(gui.run_until([&] { return save_text_is("Cache Site"); }, std::chrono::seconds(30)))
        << gui.value_of("ui",
                        "return [document.getElementById('css-cache-save-btn').textContent, "
                        "document.getElementById('css-cache-list').textContent];");
    EXPECT_FALSE(listed());
    EXPECT_TRUE(chrome_shows("document.getElementById('css-cache-remove-btn').classList.contains('hidden')"));
    // The user stopped the run; it is not reported as a failure.
    EXPECT_FALSE(chrome_shows("document.getElementById('css-cache-status').textContent.startsWith('Failed')"));
    EXPECT_FALSE(std::filesystem::exists(*css_cache / "127.0.0.1.css"));
    EXPECT_FALSE(std::filesystem::exists(*folder));
    ASSERT_NO_FATAL_FAILURE(expect_second_page_uncached());
    test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "site_cache_removed_while_caching");

    site.set("/docs/one.html", {200, "text/html", site_page()});
    ASSERT_TRUE(navigate_to(gui.app(), site.url("/docs/one.html"), "tab-1", false).ok());
    ASSERT_TRUE(gui.wait_for_page(label, "!document.querySelector('img') && window.siteRan"));
  }
}

}  // namespace
}  // namespace orvi
