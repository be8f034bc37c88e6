/*
 * Runs the main window through its life: opened with only the chrome's view, resized with a tab in
 * it, then closed and made again. Layout and posted work happen in the main loop, so the tests
 * wait with `run_until` before they check such results. Each test has its own GuiApp, so no window
 * or view carries over to the next.
 */
#include <gtest/gtest.h>

#include "app/setup.h"
#include "browser/layout.h"
#include "browser/open_page.h"
#include "gui_app.h"

namespace orvi {
namespace {

using shell::Rect;
using test::GuiApp;

// A label without an allocation counts as not there yet, so this can be polled while the window is
// still being laid out.
bool allocated_at(GuiApp& gui, std::string_view label, const Rect& expected) {
  auto allocation = gui.shell().allocation(label);
  return allocation && *allocation == expected;
}

TEST(MainWindow, OpensWithTheChromePageCoveringItsInnerArea) {
  GuiApp gui;
  ASSERT_TRUE(setup_application(gui.app()).ok());

  ASSERT_TRUE(gui.run_until([&] {
    return allocated_at(gui, "ui", {0, 0, 1100, 720});
  })) << *gui.shell().allocation("ui");
  auto scale = gui.shell().scale_factor("main");
  ASSERT_TRUE(scale.ok());
  auto size = gui.shell().inner_size("main");
  ASSERT_TRUE(size.ok());
  // The inner size is in physical pixels while the allocation is in logical ones: at scale 2, 1100
  // x 720 would be 2200 x 1440.
  EXPECT_EQ(*size,
            (shell::PhysicalSize{static_cast<std::uint32_t>(1100 * *scale), static_cast<std::uint32_t>(720 * *scale)}));
  // Setup alone makes no tab view; the chrome's is the only one.
  EXPECT_EQ(gui.shell().webview_labels(), std::vector<std::string>{"ui"});
  ASSERT_TRUE(gui.wait_for_page("ui"));
  EXPECT_EQ(*gui.shell().current_url("ui"), "orvi://localhost/index.html");
  EXPECT_EQ(*gui.call("ui", "return document.title;"), "Orvi Browser");
  EXPECT_EQ(gui.shell().title("main"), "Orvi Browser");
  ASSERT_TRUE(gui.shell().set_title("main", "Orvi Browser \u2014 A page").ok());
  EXPECT_EQ(gui.shell().title("main"), "Orvi Browser \u2014 A page");
}

TEST(MainWindow, EveryResizeLaysOutTheChromeAndTheActiveTab) {
  GuiApp gui;
  ASSERT_TRUE(setup_application(gui.app()).ok());
  ASSERT_TRUE(gui.run_until([&] { return allocated_at(gui, "ui", {0, 0, 1100, 720}); }));
  // The active tab is "tab-1" until another one is made active.
  shell::TabViewOptions tab;
  tab.label = "browser-tab-tab-1";
  tab.url = "about:blank";
  tab.is_private = true;
  // The top 84 pixels stay the chrome's, which leaves the tab 720 - 84 = 636 of the height.
  tab.bounds = {0, 84, 1100, 636};
  ASSERT_TRUE(gui.shell().add_tab_view("main", tab).ok());

  struct Case {
    int width, height;
    Rect ui, tab;
  };
  const std::vector<Case> cases = {
      {900, 600, {0, 0, 900, 600}, {0, 84, 900, 516}},
      {1200, 800, {0, 0, 1200, 800}, {0, 84, 1200, 716}},
      {300, 200, {0, 0, 480, 360}, {0, 84, 480, 276}},  // never below the minimum
  };
  // The cases resize the same window one after another, and nothing here sets the tab's bounds
  // again: the resize itself has to. A height of 600 leaves the tab 516; asking for 300 x 200
  // gives 480 x 360, so the tab gets 276.
  for (const auto& c : cases) {
    ASSERT_TRUE(gui.shell().resize_window("main", c.width, c.height).ok());
    EXPECT_TRUE(gui.run_until([&] {
      // The shell's recorded bounds must agree with what GTK allocated, not just one of them.
      return allocated_at(gui, "ui", c.ui) && gui.shell().bounds("ui") == c.ui &&
             allocated_at(gui, "browser-tab-tab-1", c.tab);
    })) << c.width
        << "x" << c.height << ": ui " << *gui.shell().allocation("ui") << ", tab "
        << *gui.shell().allocation("browser-tab-tab-1");
  }
}

TEST(MainWindow, AWindowTheUserClosedIsGoneWithItsWebViews) {
  GuiApp gui;
  ASSERT_TRUE(gui.open_chrome());
  shell::TabViewOptions tab;
  tab.label = "browser-tab-tab-1";
  tab.url = "about:blank";
  tab.is_private = true;
  ASSERT_TRUE(gui.shell().add_tab_view("main", tab).ok());

  // Work a page handler posted just before the close runs after it.
  std::optional<Status> opened;
  // Posted before the close but run by the loop in `run_until` further down, when the window is
  // gone. `opened` stays empty until then, which tells work that has not run from work that
  // failed.
  gui.shell().post_to_main([&] {
    sync_bounds(gui.app(), "main");
    opened = navigate_to(gui.app(), "https://example.com/", "tab-2");
  });
  ASSERT_TRUE(gui.shell().request_close("main").ok());
  EXPECT_FALSE(gui.shell().has_window("main"));
  EXPECT_TRUE(gui.shell().webview_labels().empty());
  ASSERT_TRUE(gui.run_until([&] { return opened.has_value(); }));
  ASSERT_FALSE(opened->ok());
  EXPECT_EQ(opened->error(), "Main window not found");

  // Checked a second time because the posted navigation has now run: it must not have left a view
  // behind.
  EXPECT_TRUE(gui.shell().webview_labels().empty());
  EXPECT_EQ(gui.shell().inner_size("main").error(), "window not found");
  EXPECT_EQ(gui.shell().close_webview("ui").error(), "webview not found");
  EXPECT_TRUE(gui.shell().emit_to_ui("test-event", Json(1)).ok());  // no chrome to tell
  // The window can be made again under its label.
  ASSERT_TRUE(gui.open_chrome());
}

}  // namespace
}  // namespace orvi
