#include <gtest/gtest.h>

#include "app/setup.h"
#include "app/window_events.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using shell::Rect;
using shell::WindowEventKind;
using test::FakeApp;

TEST(Setup, OpensTheMainWindowWithTheChromePageAndNothingElse) {
  FakeApp f;
  f.app().cloud_base_url = "http://127.0.0.1:9";
  ASSERT_TRUE(setup_application(f.app()).ok());

  ASSERT_EQ(f.shell().windows.size(), 1u);
  const auto& window = f.shell().windows.at("main");
  EXPECT_EQ(window.options.title, "Orvi Browser");
  EXPECT_EQ(window.options.width, 1100);
  EXPECT_EQ(window.options.height, 720);
  EXPECT_EQ(window.options.min_width, 480);
  EXPECT_EQ(window.options.min_height, 360);

  ASSERT_EQ(f.shell().webview_labels(), std::vector<std::string>{"ui"});
  const auto& ui = f.shell().webview("ui");
  EXPECT_TRUE(ui.chrome);
  EXPECT_EQ(ui.window, "main");
  EXPECT_EQ(ui.url, "/index.html");
  EXPECT_EQ(ui.bounds, (Rect{0, 0, 1100, 720}));
  // The page finds the cloud service where the host's own calls go.
  EXPECT_EQ(ui.page_config, Json({{"cloudBaseUrl", "http://127.0.0.1:9"}}));
  // No state is read and no folder is made.
  EXPECT_FALSE(std::filesystem::exists(f.data_dir()));
}

TEST(Setup, EndsAtTheFirstFailureWithItsText) {
  FakeApp window_fails;
  window_fails.shell().failures["create_window"] = "no display";
  auto failed = setup_application(window_fails.app());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "no display");
  EXPECT_TRUE(window_fails.shell().webviews.empty());

  FakeApp view_fails;
  view_fails.shell().failures["add_chrome_view"] = "no web engine";
  failed = setup_application(view_fails.app());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "no web engine");
}

TEST(WindowEvents, SizeScaleAndRegainedFocusLayOutAgainLostFocusDoesNot) {
  struct Case {
    std::string window;
    WindowEventKind kind;
    bool lays_out;
  };
  const std::vector<Case> cases = {
      {"main", WindowEventKind::Resized, true},     {"main", WindowEventKind::ScaleFactorChanged, true},
      {"main", WindowEventKind::FocusGained, true}, {"main", WindowEventKind::FocusLost, false},
      {"other", WindowEventKind::Resized, false},
  };
  for (const auto& c : cases) {
    FakeApp f;
    f.open_main_window(1100, 720, 2.0);
    (void)f.shell().create_window({"other", "Other", 400, 300, 0, 0});
    shell::TabViewOptions tab;
    tab.label = "browser-tab-tab-1";  // the active tab until another is chosen
    ASSERT_TRUE(f.shell().add_tab_view("main", tab).ok());
    // The user makes the window smaller: 900 x 600 logical pixels.
    f.shell().windows.at("main").size = {1800, 1200};

    handle_window_event(f.app(), c.window, c.kind);

    const Rect ui = c.lays_out ? Rect{0, 0, 900, 600} : Rect{0, 0, 1100, 720};
    const Rect active = c.lays_out ? Rect{0, 84, 900, 516} : Rect{};
    EXPECT_EQ(f.shell().webview("ui").bounds, ui) << c.window << " " << static_cast<int>(c.kind);
    EXPECT_EQ(f.shell().webview("browser-tab-tab-1").bounds, active) << c.window << " " << static_cast<int>(c.kind);
  }
}

}  // namespace
}  // namespace orvi
