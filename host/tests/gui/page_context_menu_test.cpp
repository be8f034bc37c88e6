// The menu a right click opens over a page offers only what works here: the
// browser opens no windows, so what the engine would open in one opens in a
// new tab.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/active_tab.h"
#include "browser/open_page.h"
#include "fixtures/local_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "page_menu.h"
#include "real_input.h"
#include "screenshot.h"
#include "support/temp_dir.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::LocalServer;
using test::RealInput;
using Items = std::vector<std::string>;

// A tenth of a second of silence, as a WAV file: media the engine plays here.
std::string silence_wav() {
  constexpr std::uint32_t SAMPLES = 800;
  std::string file;
  const auto put = [&file](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file += static_cast<char>((value >> (8 * i)) & 0xffU);
  };
  file += "RIFF";
  put(36 + SAMPLES * 2, 4);
  file += "WAVEfmt ";
  put(16, 4);     // format block size
  put(1, 2);      // PCM
  put(1, 2);      // mono
  put(8000, 4);   // samples a second
  put(16000, 4);  // bytes a second
  put(2, 2);      // bytes a sample
  put(16, 2);     // bits a sample
  file += "data";
  put(SAMPLES * 2, 4);
  file.append(SAMPLES * 2, '\0');
  return file;
}

constexpr const char* IMAGE = R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40">
  <rect width="80" height="40" fill="red"/></svg>)";

constexpr const char* PAGE = R"(<!doctype html><title>Menus</title>
  <style>body { font: 16px sans-serif; margin: 10px; } .target { display: block; height: 32px; margin: 3px 0; }</style>
  <p id="text" class="target">Plain text</p>
  <a id="link" class="target" href="/next?from=menu">A web link</a>
  <a id="other-window" class="target" href="/next?from=other-window" target="_blank">A link to another window</a>
  <a id="mail" class="target" href="mailto:someone@example.com">A mail link</a>
  <a id="inline-link" class="target" href="data:text/plain,hello">An inline link</a>
  <img id="image" class="target" src="/image.svg" width="80" height="40">
  <img id="inline-image" class="target" width="80" height="40"
       src="data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='80' height='40'/%3E">
  <video id="video" class="target" src="/sound.wav" width="160" height="40" controls></video>
  <audio id="audio" class="target" src="/sound.wav" controls></audio>
  <iframe id="frame" class="target" src="/inner" width="300" height="40"></iframe>
  <div id="editable" class="target" contenteditable>Rich text</div>)";

constexpr const char* SAVED_VIDEO_PAGE = R"(<!doctype html><title>Saved video</title>
  <video id="saved-video" src="/saved.wav" width="320" height="80" controls></video>)";

class PageContextMenu : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(gui.listen_in_chrome({"browser-open-tab"}));
    ASSERT_TRUE(navigate_to(gui.app(), server.url("/menus"), "tab-1", false).ok());
    ASSERT_TRUE(gui.wait_for_page(PAGE_VIEW, R"(document.getElementById('image').complete &&
        document.getElementById('video').readyState >= 1 && document.getElementById('audio').readyState >= 1 &&
        document.getElementById('frame').contentDocument?.readyState === 'complete')"));
  }

  GtkWidget* view() { return GTK_WIDGET(gui.shell().web_view(PAGE_VIEW)); }

  // Right-clicks the element `id` of the page and waits for its menu.
  GtkWidget* open_menu_on(const std::string& id) {
    const Json at =
        gui.value_of(PAGE_VIEW, "const r = document.getElementById('" + id +
                                    "').getBoundingClientRect(); return [r.left + 20, r.top + r.height / 2];");
    if (!at.is_array()) return nullptr;
    return test::open_page_menu_at(gui, input, PAGE_VIEW, at[0].get<double>(), at[1].get<double>());
  }

  bool choose(GtkWidget* menu, const std::string& text) { return test::choose_page_menu_item(gui, input, menu, text); }

  bool close(GtkWidget* menu) {
    return input.key("Escape") && gui.run_until([&] { return !gtk_widget_get_mapped(menu); });
  }

  std::vector<std::string> opened_tabs() {
    std::vector<std::string> urls;
    for (const auto& event : gui.heard("browser-open-tab")) urls.push_back(event.value("url", ""));
    return urls;
  }

  static constexpr const char* PAGE_VIEW = "browser-tab-tab-1";
  LocalServer server{[](httplib::Server& routes) {
    const auto serve = [&routes](const char* path, std::string body, const char* type) {
      routes.Get(path, [body = std::move(body), type](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, type);
      });
    };
    serve("/menus", PAGE, "text/html");
    serve("/next", "<!doctype html><title>Next</title><p>Next", "text/html");
    serve("/inner", "<!doctype html><body style='margin: 0'>Text of a frame", "text/html");
    serve("/image.svg", IMAGE, "image/svg+xml");
    serve("/sound.wav", silence_wav(), "audio/wav");
    serve("/saved-video", SAVED_VIDEO_PAGE, "text/html");
    // A file the engine plays in a page but saves when it is opened itself.
    routes.Get("/saved.wav", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Content-Disposition", "attachment; filename=\"clip.wav\"");
      response.set_content(silence_wav(), "audio/wav");
    });
  }};
  // Real clicks need a display no other test's windows share.
  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui;
  RealInput input{gui.shell()};
};

TEST_F(PageContextMenu, OpenLinkInNewTabOpensTheLinkInANewTabAndThePageStays) {
  GtkWidget* menu = open_menu_on("link");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(test::page_menu_items(menu), (Items{"Open Link", "Open Link in New Tab", "Download Linked File",
                                                "Copy Link Location", "-", "Inspect Element"}));
  test::keep_screenshot(gui, menu, "page_menu_on_a_link");

  ASSERT_TRUE(choose(menu, "Open Link in New Tab"));
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-2", "document.title === 'Next'"));
  EXPECT_EQ(opened_tabs(), Items{server.url("/next?from=menu")});
  EXPECT_EQ(*gui.shell().current_url(PAGE_VIEW), server.url("/menus"));
  // The chrome shows the new tab, active, beside the first.
  EXPECT_TRUE(gui.wait_for_page("ui", R"([...document.querySelectorAll('#tabs-container [data-tab-id]')]
      .map((chip) => chip.dataset.tabId).join() === 'tab-1,tab-2')"));
  EXPECT_EQ(gui.value_of("ui", "return document.getElementById('search-input').value;"), server.url("/next?from=menu"));
}

TEST_F(PageContextMenu, OpenLinkFollowsALinkToAnotherWindowInThisTab) {
  GtkWidget* menu = open_menu_on("other-window");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(choose(menu, "Open Link"));
  ASSERT_TRUE(gui.wait_for_page(PAGE_VIEW, "document.title === 'Next'"));
  EXPECT_EQ(*gui.shell().current_url(PAGE_VIEW), server.url("/next?from=other-window"));
  EXPECT_EQ(opened_tabs(), Items{});
}

TEST_F(PageContextMenu, EachKindOfMenuOffersNewTabsForWebAddressesAndNothingThatCannotWork) {
  const Items page_items = {"Back", "Forward", "Stop", "Reload", "-", "Inspect Element"};
  const std::vector<std::pair<std::string, Items>> cases = {
      {"text", page_items},
      // A frame cannot open on its own: nothing names its address.
      {"frame", page_items},
      // Neither a tab nor the download list can take a mail address.
      {"mail", {"Copy Link Location", "-", "Inspect Element"}},
      // The engine refuses to show an inline document at the top.
      {"inline-link", {"Download Linked File", "Copy Link Location", "-", "Inspect Element"}},
      {"image", {"Open Image in New Tab", "Save Image As", "Copy Image", "Copy Image Address", "-", "Inspect Element"}},
      // A tab shows web addresses only.
      {"inline-image", {"Save Image As", "Copy Image", "Copy Image Address", "-", "Inspect Element"}},
      {"video",
       {"Play", "Mute", "Toggle Media Controls", "Toggle Media Loop Playback", "Switch Video to Fullscreen", "-",
        "Copy Video Link Location", "Open Video in New Tab", "Download Video", "-", "Inspect Element",
        "Show Media Stats"}},
      // Sound has no picture to fill the screen with.
      {"audio",
       {"Play", "Mute", "Toggle Media Controls", "Toggle Media Loop Playback", "-", "Copy Audio Link Location",
        "Open Audio in New Tab", "Download Audio", "-", "Inspect Element", "Show Media Stats"}},
      {"editable",
       {"Cut", "Copy", "Paste", "Paste As Plain Text", "Delete", "-", "Select All", "Insert Emoji", "Font", "-",
        "Insert Unicode Control Character", "-", "Inspect Element"}},
  };
  for (const auto& [id, items] : cases) {
    GtkWidget* menu = open_menu_on(id);
    ASSERT_NE(menu, nullptr) << id;
    EXPECT_EQ(test::page_menu_items(menu), items) << id;
    // The engine never enables its outline font.
    if (id == "editable") {
      EXPECT_EQ(test::page_menu_items(menu, "Font"), (Items{"Bold", "Italic", "Underline"}));
    }
    if (id == "video") test::keep_screenshot(gui, menu, "page_menu_on_a_video");
    ASSERT_TRUE(close(menu)) << id;
  }

  // The image's own address, in a new tab.
  GtkWidget* menu = open_menu_on("image");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(choose(menu, "Open Image in New Tab"));
  ASSERT_TRUE(gui.run_until([&] { return !opened_tabs().empty(); }));
  EXPECT_EQ(opened_tabs(), Items{server.url("/image.svg")});
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-2", "location.pathname === '/image.svg'"));
}

TEST_F(PageContextMenu, OpenVideoInNewTabOnAFileTheEngineSavesDownloadsItAndLeavesNoEmptyTab) {
  test::TempDir downloads;
  gui.set_download_dir(downloads.path());
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/saved-video"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(PAGE_VIEW, "document.getElementById('saved-video').readyState >= 1"));

  GtkWidget* menu = open_menu_on("saved-video");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(choose(menu, "Open Video in New Tab"));
  ASSERT_TRUE(gui.run_until([&] { return !opened_tabs().empty(); }));
  EXPECT_EQ(opened_tabs(), Items{server.url("/saved.wav")});

  // The file is saved whole, and the tab opened for it goes: the page it came
  // from is shown again, with its address.
  const auto saved = downloads.path() / "clip.wav";
  EXPECT_TRUE(gui.run_until([&] {
    std::error_code ignored;
    return std::filesystem::file_size(saved, ignored) == silence_wav().size();
  }));
  const auto chips = [&] {
    return gui.value_of("ui", R"(return [...document.querySelectorAll('#tabs-container [data-tab-id]')]
        .map((chip) => chip.dataset.tabId).join();)");
  };
  EXPECT_TRUE(gui.run_until([&] { return chips() == "tab-1"; })) << chips();
  EXPECT_EQ(active_tab_id(gui.app()), "tab-1");
  EXPECT_FALSE(gui.shell().has_webview("browser-tab-tab-2"));
  EXPECT_TRUE(gtk_widget_get_visible(view()));
  EXPECT_EQ(gui.value_of("ui", "return document.getElementById('search-input').value;"), server.url("/saved-video"));
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "page_menu_video_saved_no_empty_tab");
}

}  // namespace
}  // namespace orvi
