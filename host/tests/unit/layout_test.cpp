/*
 * Checks how the window is divided between the browser's chrome and its page views, and how the
 * active tab is found. Each case runs on its own FakeApp: sizes go in through the
 * sync_browser_bounds command or straight into the fake window, and rectangles are read back. The
 * toolbar height and side menu width are kept in the browser state, so they must be reported
 * before a rectangle is computed from them.
 */
#include <gtest/gtest.h>

#include "browser/active_tab.h"
#include "browser/layout.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using shell::Rect;
using test::FakeApp;

// The 1 x 1 bounds serve as a marker: a view that still has them after a layout pass was not laid
// out by it.
shell::TabViewOptions tab_view(std::string label, std::string url) {
  shell::TabViewOptions options;
  options.label = std::move(label);
  options.url = std::move(url);
  options.bounds = {0, 0, 1, 1};
  return options;
}

TEST(Layout, ContentRectangleFollowsWindowToolbarAndSideMenu) {
  struct Case {
    double width, height, scale;
    Json bounds;
    Rect expected;
  };
  // The top edge is the toolbar height, 84 unless reported. What remains of the window is the
  // size, but neither side drops below 100: 1100 - 280 = 820 and 720 - 84 = 636, while 150 - 84 =
  // 66 and 480 - 480 = 0 both become 100.
  const std::vector<Case> cases = {
      {1100, 720, 1, Json::object(), {0, 84, 1100, 636}},
      {1100, 720, 1, {{"sideMenuWidth", 280}}, {0, 84, 820, 636}},
      {1100, 720, 2, Json::object(), {0, 84, 1100, 636}},  // 2200 x 1440 physical
      {1100, 150, 1, Json::object(), {0, 84, 1100, 100}},  // reaches past the bottom
      {480, 360, 1, {{"toolbarHeight", 360}, {"sideMenuWidth", 480}}, {0, 360, 100, 100}},
  };
  for (const auto& c : cases) {
    FakeApp f;
    f.open_main_window(c.width, c.height, c.scale);
    ASSERT_TRUE(f.invoke("sync_browser_bounds", c.bounds).ok());
    auto rect = content_rect(f.app(), "main");
    ASSERT_TRUE(rect.ok());
    EXPECT_EQ(*rect, c.expected) << c.width << "x" << c.height << " " << c.bounds.dump();
  }
}

TEST(Layout, ReportedBoundsOutsideTheirRangesKeepThePreviousValue) {
  struct Case {
    Json args;
    double toolbar, side_menu;
  };
  // The limits themselves are accepted (32, 360, 480) and half a unit beyond them is not. Each
  // field is judged alone: a toolbar of 500 is dropped while the side menu of 200 beside it is
  // kept. A null counts as not reported.
  const std::vector<Case> cases = {
      {{{"toolbarHeight", 32}}, 32, 0},      {{{"toolbarHeight", 360}}, 360, 0},
      {{{"toolbarHeight", 31.5}}, 84, 0},    {{{"toolbarHeight", 360.5}}, 84, 0},
      {{{"sideMenuWidth", 480}}, 84, 480},   {{{"sideMenuWidth", -1}}, 84, 0},
      {{{"sideMenuWidth", 480.5}}, 84, 0},   {{{"toolbarHeight", 500}, {"sideMenuWidth", 200}}, 84, 200},
      {{{"toolbarHeight", nullptr}}, 84, 0},
  };
  for (const auto& c : cases) {
    FakeApp f;
    auto r = f.invoke("sync_browser_bounds", c.args);
    ASSERT_TRUE(r.ok()) << c.args.dump();
    // The reply is null whether or not a value was kept, so the caller is not told of a dropped
    // one.
    EXPECT_TRUE(r->is_null());
    EXPECT_EQ(f.browser().toolbar_height.load(), c.toolbar) << c.args.dump();
    EXPECT_EQ(f.browser().side_menu_width.load(), c.side_menu) << c.args.dump();
  }
  // A value of the wrong type is an error for the whole command, unlike a number out of range,
  // which is passed over.
  FakeApp f;
  auto wrong = f.invoke("sync_browser_bounds", {{"toolbarHeight", "90"}});
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(
      wrong.error(),
      "invalid args `toolbarHeight` for command `sync_browser_bounds`: invalid type: string \"90\", expected f64");
}

TEST(Layout, SyncBoundsLaysOutChromeAndOnlyTheActiveTab) {
  FakeApp f;
  f.open_main_window(1100, 720);
  ASSERT_TRUE(f.shell().add_tab_view("main", tab_view("browser-tab-tab-2", "https://a.test/")).ok());
  ASSERT_TRUE(f.shell().add_tab_view("main", tab_view("browser-tab-tab-3", "https://b.test/")).ok());
  set_active_tab_id(f.app(), "tab-2");
  // The tab meets the same lower limit: 90 - 84 leaves 6, which becomes 100.
  f.shell().windows.at("main").size = {200, 90};  // the chrome is never laid out below 100 x 100

  sync_bounds(f.app(), "main");
  EXPECT_EQ(f.shell().webview("ui").bounds, (Rect{0, 0, 200, 100}));
  EXPECT_EQ(f.shell().webview("browser-tab-tab-2").bounds, (Rect{0, 84, 200, 100}));
  EXPECT_EQ(f.shell().webview("browser-tab-tab-3").bounds, (Rect{0, 0, 1, 1}));

  f.shell().windows.at("main").size = {1100, 720};
  // The main window is large again, but the call names another one, so the chrome keeps its
  // earlier rectangle.
  sync_bounds(f.app(), "other");
  EXPECT_EQ(f.shell().webview("ui").bounds, (Rect{0, 0, 200, 100}));
}

TEST(ActiveTab, DefaultsToTabOneAndFindsViewsByPrefix) {
  FakeApp f;
  EXPECT_EQ(active_tab_id(f.app()), "tab-1");
  // The id has a default, but no view carries the matching label yet, so there is no active view.
  EXPECT_FALSE(active_webview(f.app()).has_value());
  // Only the prefix is tested, so a label with nothing after it passes, and one without the
  // closing hyphen does not.
  EXPECT_TRUE(is_tab_label("browser-tab-"));
  EXPECT_FALSE(is_tab_label("browser-tab"));
  EXPECT_FALSE(is_tab_label("ui"));

  f.open_main_window();
  ASSERT_TRUE(f.shell().add_tab_view("main", tab_view("browser-tab-tab-1", "https://a.test/")).ok());
  ASSERT_TRUE(f.shell().add_tab_view("main", tab_view("browser-tab-tab-9", "https://b.test/")).ok());
  EXPECT_EQ(active_webview(f.app()), "browser-tab-tab-1");
  // The active tab is hidden along with the others; the chrome has no tab prefix and stays
  // visible.
  hide_all_tab_webviews(f.app());
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-1").visible);
  EXPECT_FALSE(f.shell().webview("browser-tab-tab-9").visible);
  EXPECT_TRUE(f.shell().webview("ui").visible);
}

}  // namespace
}  // namespace orvi
