// The user-agent dialog, driven with the user's own clicks and keys: an agent
// the engine would refuse is refused with the reason, and nothing changes.

#include <gtest/gtest.h>

#include <string>

#include "browser/browser_state.h"
#include "browser/open_page.h"
#include "click_until.h"
#include "fixtures/page_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::PageServer;
using test::RealInput;

constexpr const char* KEPT = "Kept/1.0 (X11; Test)";

class UserAgentDialog : public testing::Test {
 protected:
  void SetUp() override {
    BrowserState state;
    state.user_agent = KEPT;
    save_state(gui.app(), state);
    ASSERT_TRUE(gui.open_chrome());
  }

  // Clicks the element and waits until `taken` (a JavaScript expression in
  // the chrome) holds.
  bool click(const std::string& selector, const std::string& taken) {
    return test::click_element_until(gui, input, "ui", selector,
                                     [&] { return gui.value_of("ui", "return " + taken + ";") == true; });
  }

  // The agent the page of the tab's web view sees.
  Json agent_in(const std::string& tab) { return gui.value_of("browser-tab-" + tab, "return navigator.userAgent;"); }

  const bool own_display_ = (test::use_own_display(), true);
  PageServer server{{{"/a", "<!doctype html><title>Page A</title><p>A"}}};
  GuiApp gui;
  RealInput input{gui.shell()};
};

TEST_F(UserAgentDialog, AnAgentTheEngineRefusesIsRefusedWithItsReasonAndNothingChanges) {
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/a"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-1"));
  ASSERT_EQ(agent_in("tab-1"), KEPT);
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('ua-btn').textContent === 'CUSTOM'"));

  ASSERT_TRUE(test::open_side_menu(gui, input, "browser-tab-tab-1"));
  ASSERT_TRUE(click("#ua-btn", "document.getElementById('ua-modal').open"));
  ASSERT_TRUE(click("#ua-input", "document.activeElement.id === 'ua-input'"));
  ASSERT_TRUE(input.key("ctrl+a"));
  ASSERT_TRUE(input.type("Mozilla/5.0 (X11; Linux"));
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('ua-input').value === 'Mozilla/5.0 (X11; Linux'"));
  ASSERT_TRUE(
      click("#ua-form button[type='submit']", "!document.getElementById('ua-error').classList.contains('hidden')"));

  EXPECT_EQ(
      gui.value_of("ui", R"(
    return [document.getElementById('ua-error').textContent, document.getElementById('ua-modal').open,
            document.getElementById('ua-input').value, document.getElementById('ua-btn').textContent,
            document.getElementById('nav-status').textContent === 'User-Agent updated'];)"),
      Json::array({"Invalid User-Agent: a \"(\" is not closed", true, "Mozilla/5.0 (X11; Linux", "CUSTOM", false}));
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "user_agent_refused");
  EXPECT_EQ(load_state(gui.app()).user_agent, KEPT);
  // The tab kept its web view and the agent; a tab made now has it too.
  EXPECT_EQ(agent_in("tab-1"), KEPT);
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/a"), "tab-2", false).ok());
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-2"));
  EXPECT_EQ(agent_in("tab-2"), KEPT);
}

}  // namespace
}  // namespace orvi
