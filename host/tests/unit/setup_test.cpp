/*
 * Starts the application on a FakeApp, whose shell and notifier record what is asked of them, and
 * then checks the windows, views and notices. Set-up opens the main window before the chrome view
 * and ends at the first step that fails. The state file has to be written before set-up, which
 * tells the user if it cannot be read; a save that follows must neither repeat the notice nor lose
 * the old content. The last test sends window events and checks which of them place the views
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/setup.h"
#include "app/window_events.h"
#include "browser/browser_state.h"
#include "support/fake_app.h"
#include "support/files.h"
#include "support/unprivileged.h"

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

  // The whole list of labels is compared, so a tab view opened at start would fail here.
  ASSERT_EQ(f.shell().webview_labels(), std::vector<std::string>{"ui"});
  const auto& ui = f.shell().webview("ui");
  EXPECT_TRUE(ui.chrome);
  EXPECT_EQ(ui.window, "main");
  EXPECT_EQ(ui.url, "/index.html");
  EXPECT_EQ(ui.bounds, (Rect{0, 0, 1100, 720}));
  // The page finds the cloud service where the host's own calls go.
  EXPECT_EQ(ui.page_config, Json({{"cloudBaseUrl", "http://127.0.0.1:9"}}));
  // No folder is made, and nobody is told of a state file that is not there.
  EXPECT_FALSE(std::filesystem::exists(f.data_dir()));
  EXPECT_TRUE(f.notifier().shown.empty());
}

TEST(Setup, EndsAtTheFirstFailureWithItsText) {
  FakeApp window_fails;
  // The fake shell fails the named call with this text, which set-up must return unchanged.
  window_fails.shell().failures["create_window"] = "no display";
  auto failed = setup_application(window_fails.app());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "no display");
  // Set-up stopped at the window and did not go on to add a view to it.
  EXPECT_TRUE(window_fails.shell().webviews.empty());

  FakeApp view_fails;
  view_fails.shell().failures["add_chrome_view"] = "no web engine";
  failed = setup_application(view_fails.app());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "no web engine");
}

// Bookmarks that seem gone after a start are in a copy of the file that could
// not be read: the user is told where, once, at start.
TEST(Setup, TellsOnceWhereAStateFileThatCouldNotBeReadIsKept) {
  // Three different ways to be unreadable: valid JSON with a number where an address belongs, JSON
  // that stops midway, and a byte that cannot occur in UTF-8.
  const std::vector<std::pair<std::string, std::string>> unreadable = {
      {"a value of the wrong type", R"({"history":[],"bookmarks":[{"title":"Docs","url":7}]})"},
      {"cut in half", R"({"history":["https://a.example/"],"bookm)"},
      {"invalid UTF-8", "{\"history\":[\"https://a.example/\xff\"]}"},
  };
  for (const auto& [name, content] : unreadable) {
    FakeApp f;
    const auto file = f.data_dir() / "browser_state.json";
    test::write_file(file, content);
    // What is written to stderr from here on is taken out of the test's output and not checked.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(setup_application(f.app()).ok()) << name;
    (void)update_state(f.app(), [](BrowserState& s) { s.theme = "dark"; });  // the chrome's first save
    (void)testing::internal::GetCapturedStderr();

    const auto copies = test::unreadable_state_copies(f.data_dir());
    // One copy and one notice, counted after the save: reading the broken file at start and saving
    // over it later must not each make their own.
    ASSERT_EQ(copies.size(), 1u) << name;
    // The copy holds the same bytes as the file did, the invalid ones included, so the user can
    // still recover the bookmarks from it.
    EXPECT_EQ(test::read_file(copies[0]), content) << name;
    ASSERT_EQ(f.notifier().shown.size(), 1u) << name;
    EXPECT_EQ(f.notifier().shown[0].title, "Settings could not be read") << name;
    EXPECT_EQ(f.notifier().shown[0].body, "Orvi Browser started with its default settings. What " + file.string() +
                                              " held, bookmarks and history included, is kept in " +
                                              copies[0].string() + ".")
        << name;
  }

  // Nothing to tell: no file, an empty one, one that reads.
  for (const char* content : {"", R"({"history":["https://a.example/"]})"}) {
    FakeApp f;
    test::write_file(f.data_dir() / "browser_state.json", content);
    ASSERT_TRUE(setup_application(f.app()).ok());
    EXPECT_TRUE(f.notifier().shown.empty()) << content;
    EXPECT_TRUE(test::unreadable_state_copies(f.data_dir()).empty()) << content;
  }
}

// Where no copy can be kept, the file is not written over, and the user hears
// that too.
TEST(Setup, TellsOfAStateFileThatCouldNotBeKeptAside) {
  FakeApp f;
  const auto file = f.data_dir() / "browser_state.json";
  // This is valid JSON, but the history is a string and not a list, so it counts as unreadable.
  const std::string content = R"({"history":"none"})";
  test::write_file(file, content);
  using std::filesystem::perms;
  // The folder can still be listed and entered, so the file can be read, but no new file can be
  // made in it. That is what prevents the copy.
  std::filesystem::permissions(f.data_dir(), perms::owner_read | perms::owner_exec);
  // Root would not be held back by the permissions, so the steps run as an ordinary user. They
  // report by returning a text, which is empty when all went well and is checked once at the end.
  const auto failure = test::as_unprivileged_user(f.data_dir().parent_path(), [&]() -> std::string {
    testing::internal::CaptureStderr();
    if (auto set_up = setup_application(f.app()); !set_up) return "setup failed: " + set_up.error();
    (void)update_state(f.app(), [](BrowserState& s) { s.theme = "dark"; });
    (void)testing::internal::GetCapturedStderr();
    const auto& shown = f.notifier().shown;
    if (shown.size() != 1) return "told " + std::to_string(shown.size()) + " times";
    const std::string body = shown[0].body.value_or("");
    const std::string start =
        "Orvi Browser started with its default settings, and leaves " + file.string() + " as it is (";
    // The reason in the brackets is left open; just the text around it is compared.
    if (!body.starts_with(start) || !body.ends_with("): no change is saved to it.")) return "told: " + body;
    // Read after the attempted save, which would have replaced the content if it had gone through.
    if (test::read_file(file) != content) return "the file was written over";
    return "";
  });
  EXPECT_EQ(failure, "");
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
    // The last argument is the scale: at 2.0, the 1100 x 720 logical pixels are 2200 x 1440
    // physical ones.
    f.open_main_window(1100, 720, 2.0);
    (void)f.shell().create_window({"other", "Other", 400, 300, 0, 0});
    shell::TabViewOptions tab;
    tab.label = "browser-tab-tab-1";  // the active tab until another is chosen
    // The tab is added straight to the shell, so its bounds stay an empty Rect until an event lays
    // the views out.
    ASSERT_TRUE(f.shell().add_tab_view("main", tab).ok());
    // The user makes the window smaller: 900 x 600 logical pixels.
    f.shell().windows.at("main").size = {1800, 1200};

    handle_window_event(f.app(), c.window, c.kind);

    const Rect ui = c.lays_out ? Rect{0, 0, 900, 600} : Rect{0, 0, 1100, 720};
    // The window is now 1800 x 1200 physical pixels, which at scale 2 is 900 x 600. The tab starts
    // 84 below the top, so 600 - 84 = 516 is left for its height, while the chrome view takes the
    // full area. An event that lays nothing out leaves the old bounds, even though the window has
    // already shrunk.
    const Rect active = c.lays_out ? Rect{0, 84, 900, 516} : Rect{};
    EXPECT_EQ(f.shell().webview("ui").bounds, ui) << c.window << " " << static_cast<int>(c.kind);
    EXPECT_EQ(f.shell().webview("browser-tab-tab-1").bounds, active) << c.window << " " << static_cast<int>(c.kind);
  }
}

}  // namespace
}  // namespace orvi
