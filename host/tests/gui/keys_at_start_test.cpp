// Keys pressed for real right after the browser has started, before any
// click: the keyboard must already be where the user is about to type, in the
// active tab's page or in the new-tab page's search box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "fixtures/fake_site.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::keep_screenshot;
using test::RealInput;
using test::SiteHost;
using test::SiteResource;

SiteResource key_noting(const std::string& title) {
  return {200, "text/html; charset=utf-8", test::key_noting_page(title)};
}

class KeysAtStart : public testing::Test {
 protected:
  // Starts the chrome on these saved tabs, as the browser starts on the
  // user's last session, and waits until a person would see it.
  void start_with(std::vector<SavedTab> tabs, const std::string& active) {
    BrowserState saved;
    saved.saved_tabs = std::move(tabs);
    saved.active_tab_id = active;
    if (!saved.saved_tabs.empty()) save_state(gui.app(), saved);
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(gui.wait_chrome_shown());
  }

  Json js(const std::string& body) { return gui.value_of("ui", body); }
  Json selected_tab() {
    return js("return document.querySelector('#tabs-container [aria-selected=\"true\"]')?.dataset.tabId ?? null;");
  }
  bool tab_selected(const std::string& tab) {
    return gui.run_until([&] { return selected_tab() == Json(tab) && active_tab_id(gui.app()) == tab; });
  }
  bool tab_shows(const std::string& tab, const std::string& path) {
    return gui.wait_for_page(tab_label(tab),
                             "location.pathname === '" + path + "' && document.visibilityState === 'visible'");
  }
  std::vector<std::string> requested() {
    std::vector<std::string> paths;
    for (const auto& request : site.requests()) paths.push_back(request.path);
    return paths;
  }
  GtkWidget* window() { return GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))); }

  // Real keys need a display no other test's windows share.
  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui{{}, test::registered_application()};
  RealInput input{gui.shell()};
  SiteHost site{{{"/one", key_noting("One")},
                 {"/two", key_noting("Two")},
                 {"/three", key_noting("Three")},
                 {"/four", key_noting("Four")}}};
};

TEST_F(KeysAtStart, TheActiveTabsPageHasTheKeyboardAndTheBrowsersKeysWork) {
  ASSERT_NO_FATAL_FAILURE(start_with(
      {{"tab-1", "One", site.url("/one")}, {"tab-2", "Two", site.url("/two")}, {"tab-3", "Three", site.url("/three")}},
      "tab-2"));
  ASSERT_TRUE(tab_shows("tab-2", "/two"));
  ASSERT_TRUE(gui.run_until([&] { return gui.value_of(tab_label("tab-2"), "return document.hasFocus();") == true; }));
  ASSERT_TRUE(input.type("x"));
  // The Ctrl key alone is the page's to see.
  const auto page_keys = [&](const std::string& tab) {
    return gui.value_of(tab_label(tab), "return window.pageKeys.filter((k) => k !== 'Control');");
  };
  EXPECT_TRUE(gui.run_until([&] { return page_keys("tab-2") == Json::array({"x"}); })) << page_keys("tab-2");

  ASSERT_TRUE(input.key("ctrl+3"));
  ASSERT_TRUE(tab_selected("tab-3"));
  ASSERT_TRUE(tab_shows("tab-3", "/three"));

  ASSERT_TRUE(input.key("ctrl+t"));
  ASSERT_TRUE(tab_selected("tab-4"));
  ASSERT_TRUE(input.type(site.url("/four")));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(tab_shows("tab-4", "/four"));
  EXPECT_EQ(requested(), (std::vector<std::string>{"/two", "/three", "/four"}));
  // No page saw the browser's keys, nor what was typed for the new tab.
  EXPECT_EQ(page_keys("tab-2"), Json::array({"x"}));
  EXPECT_EQ(page_keys("tab-3"), Json::array());
  EXPECT_EQ(page_keys("tab-4"), Json::array());
  keep_screenshot(gui, window(), "keys_at_start_new_tab_after_ctrl_3");
}

TEST_F(KeysAtStart, TheNewTabPagesSearchBoxHasTheKeyboardAndTheBrowsersKeysWork) {
  ASSERT_NO_FATAL_FAILURE(start_with({{"tab-1", "One", site.url("/one")}, {"tab-2", "", ""}}, "tab-2"));
  ASSERT_TRUE(tab_selected("tab-2"));
  keep_screenshot(gui, window(), "keys_at_start_on_the_new_tab_page");
  ASSERT_TRUE(input.type(site.url("/four")));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(tab_shows("tab-2", "/four"));

  ASSERT_TRUE(input.key("ctrl+1"));
  ASSERT_TRUE(tab_selected("tab-1"));
  ASSERT_TRUE(tab_shows("tab-1", "/one"));
  EXPECT_EQ(requested(), (std::vector<std::string>{"/four", "/one"}));
}

// The new-tab page's one search box serves every tab that shows the page: an
// address typed for one new tab must not be in it for the next.
TEST_F(KeysAtStart, EachNewTabOpensTheAddressTypedForItAlone) {
  ASSERT_NO_FATAL_FAILURE(start_with({}, ""));
  const auto home_search = [&] { return js("return document.getElementById('home-search-input').value;"); };

  ASSERT_TRUE(input.key("ctrl+t"));
  ASSERT_TRUE(tab_selected("tab-2"));
  ASSERT_TRUE(input.type(site.url("/two")));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(tab_shows("tab-2", "/two"));

  ASSERT_TRUE(input.key("ctrl+t"));
  ASSERT_TRUE(tab_selected("tab-3"));
  EXPECT_EQ(home_search(), "");
  keep_screenshot(gui, window(), "keys_at_start_second_new_tab");
  ASSERT_TRUE(input.type(site.url("/three")));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(tab_shows("tab-3", "/three"));

  EXPECT_EQ(requested(), (std::vector<std::string>{"/two", "/three"}));
  EXPECT_TRUE(gui.run_until([&] {
    return load_state(gui.app()).history == std::vector<std::string>{site.url("/three"), site.url("/two")};
  })) << Json(load_state(gui.app()).history);
}

}  // namespace
}  // namespace orvi
