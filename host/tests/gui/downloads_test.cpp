#include <gtest/gtest.h>

#include <httplib.h>

#include <fstream>
#include <sstream>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/open_page.h"
#include "fixtures/local_server.h"
#include "gui_app.h"
#include "support/temp_dir.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::LocalServer;
using test::TempDir;

constexpr const char* PAGE = "<!doctype html><title>Page</title><p>page";

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

class Downloads : public testing::Test {
 protected:
  void SetUp() override {
    gui.set_download_dir(downloads.path() / "Downloads");
    // The state file lives as long as the process: earlier tests' downloads go.
    update_state(gui.app(), [](BrowserState& state) { state.downloads.clear(); });
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(gui.listen_in_chrome({"browser-download"}));
  }

  // Opens the page in `tab`, then follows a link to the attachment, as a
  // user's click would.
  void download_in(const std::string& tab, bool is_private) {
    ASSERT_TRUE(navigate_to(gui.app(), server.url("/page"), tab, is_private).ok());
    ASSERT_TRUE(gui.wait_for_page(tab_label(tab)));
    ASSERT_EQ(gui.value_of(tab_label(tab), "location.href = '/report'; return true;"), true);
  }

  std::vector<std::string> statuses() {
    std::vector<std::string> out;
    for (const auto& event : gui.heard("browser-download")) out.push_back(event["status"].get<std::string>());
    return out;
  }

  bool finished_count(std::size_t count) {
    return gui.run_until([&] {
      auto all = statuses();
      return std::count(all.begin(), all.end(), "finished") == static_cast<long>(count);
    });
  }

  LocalServer server{[](httplib::Server& s) {
    s.Get("/page", [](const httplib::Request&, httplib::Response& r) { r.set_content(PAGE, "text/html"); });
    s.Get("/report", [](const httplib::Request&, httplib::Response& r) {
      r.set_header("Content-Disposition", R"(attachment; filename="report.txt")");
      r.set_content("the report", "text/plain");
    });
  }};
  TempDir downloads;
  GuiApp gui;
};

TEST_F(Downloads, ARealDownloadLandsInTheFolderAndASecondOneTakesAFreeName) {
  const auto dir = downloads.path() / "Downloads";
  download_in("tab-1", false);
  ASSERT_TRUE(finished_count(1));
  EXPECT_EQ(read_file(dir / "report.txt"), "the report");
  EXPECT_EQ(statuses(), (std::vector<std::string>{"started", "finished"}));
  const auto first = load_state(gui.app()).downloads;
  ASSERT_EQ(first.size(), 1u);  // the end took the start's place
  EXPECT_EQ(first[0].filename, "report.txt");
  EXPECT_EQ(first[0].url, server.url("/report"));
  EXPECT_EQ(first[0].path, (dir / "report.txt").string());
  EXPECT_EQ(first[0].status, "finished");
  ASSERT_EQ(gui.notifier().shown.size(), 1u);
  EXPECT_EQ(gui.notifier().shown[0].title, "Download Complete");
  EXPECT_EQ(gui.notifier().shown[0].body, "report.txt");

  // The user changed the first file meanwhile: it stays as it is.
  write_file(dir / "report.txt", "my notes");
  ASSERT_EQ(gui.value_of(tab_label("tab-1"), "location.href = '/report'; return true;"), true);
  ASSERT_TRUE(finished_count(2));
  EXPECT_EQ(read_file(dir / "report.txt"), "my notes");
  EXPECT_EQ(read_file(dir / "report (1).txt"), "the report");
  const auto second = load_state(gui.app()).downloads;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].path, (dir / "report (1).txt").string());
  EXPECT_EQ(second[0].status, "finished");
}

TEST_F(Downloads, APrivateTabsDownloadIsReportedButNotRecorded) {
  download_in("tab-2", true);
  ASSERT_TRUE(finished_count(1));
  EXPECT_EQ(read_file(downloads.path() / "Downloads" / "report.txt"), "the report");
  EXPECT_EQ(statuses(), (std::vector<std::string>{"started", "finished"}));
  EXPECT_TRUE(load_state(gui.app()).downloads.empty());
}

constexpr const char* CAMERA_PAGE = R"(<!doctype html><title>Camera</title><script>
  window.askCamera = async () => {
    try {
      const stream = await navigator.mediaDevices.getUserMedia({video: true});
      stream.getTracks().forEach((t) => t.stop());
      return 'granted';
    } catch (e) {
      return e.name;
    }
  };
</script>)";

class Permissions : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gui.open_chrome()); }

  // The camera as the page sees it, with the engine's stand-in devices.
  std::string ask_camera() {
    const std::string label = tab_label("tab-1");
    if (!gui.shell().has_webview(label)) {
      if (!navigate_to(gui.app(), server.url("/camera"), "tab-1").ok()) return "no tab";
      WebKitSettings* settings = webkit_web_view_get_settings(gui.shell().web_view(label));
      webkit_settings_set_enable_media_stream(settings, TRUE);
      webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
    }
    if (!gui.wait_for_page(label, "window.askCamera")) return "no page";
    auto answer = gui.call(label, "return await window.askCamera();");
    return answer ? answer->get<std::string>() : answer.error();
  }

  void store(const std::string& decision) {
    update_state(gui.app(), [&](BrowserState& s) { s.site_permissions[origin()]["camera"] = decision; });
  }
  std::string origin() { return server.url(""); }

  LocalServer server{[](httplib::Server& s) {
    s.Get("/camera", [](const httplib::Request&, httplib::Response& r) { r.set_content(CAMERA_PAGE, "text/html"); });
  }};
  GuiApp gui;
};

TEST_F(Permissions, AStoredBlockRefusesTheCameraAndAnAllowGivesIt) {
  store("block");
  EXPECT_EQ(ask_camera(), "NotAllowedError");
  // Read afresh for each request.
  store("allow");
  EXPECT_EQ(ask_camera(), "granted");
}

}  // namespace
}  // namespace orvi
