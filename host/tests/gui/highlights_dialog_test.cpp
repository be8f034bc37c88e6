// The highlights dialog as the user opens it from the toolbar, against the
// fake cloud service: its banner in each state, drawn in that state's
// colours, and a card deleted from the page's list.

#include <gtest/gtest.h>

#include <string>

#include "browser/open_page.h"
#include "click_until.h"
#include "fixtures/fake_cloud.h"
#include "fixtures/nimbrel_service.h"
#include "fixtures/page_server.h"
#include "fixtures/signed_in.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::PageServer;
using test::RealInput;

// The banner's text, its state's class, whether that class gave it a colour
// of its own (daisyUI's alert colour), and whether the page's list shows.
constexpr const char* BANNER = R"(
  const banner = document.getElementById('hl-auth-banner');
  return [banner.firstElementChild.textContent,
          [...banner.classList].filter((c) => /^alert-(warning|success|error)$/.test(c)),
          getComputedStyle(banner).getPropertyValue('--alert-color').trim() !== '',
          !document.getElementById('hl-page-section').classList.contains('hidden')];)";

class HighlightsDialog : public testing::Test {
 protected:
  void SetUp() override {
    gui.app().cloud_base_url = cloud.base_url();
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(navigate_to(gui.app(), page, "tab-1", false).ok());
    ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-1"));
    ASSERT_TRUE(gui.wait_for_page("ui",
                                  "document.querySelector('[data-tab-id=\"tab-1\"] .tab-title').textContent "
                                  "=== 'Article'"));
  }

  bool click(const std::string& selector, const std::string& taken) {
    return test::click_element_until(gui, input, "ui", selector,
                                     [&] { return gui.value_of("ui", "return " + taken + ";") == true; });
  }

  // Opens the dialog with the toolbar's button and waits for the banner to
  // read `text`.
  void open_until_banner_reads(const std::string& text) {
    ASSERT_TRUE(click("#highlights-btn", "document.getElementById('highlights-modal').open"));
    ASSERT_TRUE(gui.wait_for_page(
        "ui", "document.getElementById('hl-auth-banner').firstElementChild?.textContent === " + Json(text).dump()));
  }

  void close_with_escape() {
    ASSERT_TRUE(input.key("Escape"));
    ASSERT_TRUE(gui.wait_for_page("ui", "!document.getElementById('highlights-modal').open"));
  }

  void keep(const std::string& name) { test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), name); }

  const bool own_display_ = (test::use_own_display(), true);
  // The servers outlive the application, whose tasks may still call them.
  test::FakeCloud cloud;
  test::NimbrelService service{cloud};
  PageServer server{{{"/article", "<!doctype html><title>Article</title><p>Words worth keeping."}}};
  const std::string page = server.url("/article");
  GuiApp gui;
  RealInput input{gui.shell()};
};

TEST_F(HighlightsDialog, ItsBannerShowsEachStateInItsColoursAndACardIsDeleted) {
  open_until_banner_reads("Sign in to Nimbrel to sync highlights and AI summaries.");
  EXPECT_EQ(
      gui.value_of("ui", BANNER),
      Json::parse(R"(["Sign in to Nimbrel to sync highlights and AI summaries.", ["alert-warning"], true, false])"));
  keep("highlights_signed_out");
  ASSERT_NO_FATAL_FAILURE(close_with_escape());

  ASSERT_TRUE(test::sign_in_as_alice(gui.app(), service, cloud.base_url()).ok());
  service.add_highlight({{"page_url", page}, {"quote_text", "Words worth keeping."}, {"color", "green"}});
  service.add_highlight({{"page_url", page}, {"quote_text", "Another passage"}, {"color", "blue"}, {"note", "mine"}});
  open_until_banner_reads("Connected to OrviCloud & group permission active.");
  ASSERT_TRUE(gui.wait_for_page("ui", "document.querySelectorAll('#hl-page-list > div').length === 2"));
  EXPECT_EQ(gui.value_of("ui", BANNER),
            Json::parse(R"(["Connected to OrviCloud & group permission active.", ["alert-success"], true, true])"));
  keep("highlights_connected");

  // The list is newest first: the first card's ✕ deletes "Another passage".
  ASSERT_TRUE(click("#hl-page-list > div:first-child button[title='Delete highlight']",
                    "document.getElementById('hl-status-msg').textContent === 'Highlight deleted.'"));
  EXPECT_EQ(gui.value_of("ui", R"(
    return [document.getElementById('hl-page-count').textContent,
            [...document.querySelectorAll('#hl-page-list button[title="Jump to highlight on page"]')]
                .map((b) => b.textContent)];)"),
            Json::parse(R"(["1", ["Words worth keeping."]])"));
  ASSERT_EQ(service.highlights().size(), 1U);
  EXPECT_EQ(service.highlights()[0]["quote_text"], "Words worth keeping.");
  keep("highlights_card_deleted");
  ASSERT_NO_FATAL_FAILURE(close_with_escape());

  cloud.on("GET", "/api/highlights/status",
           test::CloudReply::json({{"user", {{"username", "alice"}}}, {"allowed", false}}));
  const std::string refused =
      "No group permission for OrviHighlights. An administrator must enable highlights for your group in /admin#apps.";
  open_until_banner_reads(refused);
  EXPECT_EQ(gui.value_of("ui", BANNER), Json::array({refused, Json::array({"alert-error"}), true, false}));
  keep("highlights_no_permission");
}

}  // namespace
}  // namespace orvi
