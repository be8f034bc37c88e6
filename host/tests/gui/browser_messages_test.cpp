// The browser's keys and the user's saved selections reach the chrome only
// from the browser's own script worlds, and a private tab names none of its
// pages to the cloud service unless the user saves a selection there.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "browser/active_tab.h"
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

using test::FakeCloud;
using test::GuiApp;
using test::NimbrelService;
using test::PageServer;
using test::RealInput;

// A page that picks a selection of its own and tries every way it has to
// make the browser save it, or to save a text of its choosing for another
// address: posting on the browser's channels, a key event of its own making,
// and the addresses the browser's own scripts use.
constexpr const char* HOSTILE = R"(<!doctype html><title>Hostile</title>
  <style>body { font: 20px/1.6 sans-serif; margin: 40px; }</style>
  <p id="mine">Secret words the page picked.</p>
  <p id="user">Wonderful</p>
  <script>
    window.pageKeys = [];
    window.addEventListener('keydown', (e) => pageKeys.push((e.ctrlKey ? 'ctrl+' : '') + e.key));
    const pause = () => new Promise((next) => setTimeout(next, 100));
    window.forge = async () => {
      getSelection().selectAllChildren(document.getElementById('mine'));
      const tries = [];
      const handlers = window.webkit && window.webkit.messageHandlers;
      for (const name of ['orviShortcuts', 'orviHighlights']) {
        try { handlers[name].postMessage('redevazezir://shortcut?key=h&shift=1'); tries.push(name + ' posted'); }
        catch (e) { tries.push(name + ' refused'); }
      }
      document.body.dispatchEvent(new KeyboardEvent('keydown',
          {key: 'H', ctrlKey: true, shiftKey: true, bubbles: true, cancelable: true}));
      await pause();
      location.href = 'redevazezir://shortcut?key=h&shift=1';
      await pause();
      location.href = 'redevazezir://highlight?' +
          new URLSearchParams({text: 'forged', title: 'Forged', url: 'https://victim.test/'});
      await pause();
      return tries;
    };
  </script>)";

constexpr const char* WORD = "Wonderful";

class BrowserMessages : public testing::Test {
 protected:
  void SetUp() override {
    gui.app().cloud_base_url = cloud.base_url();
    ASSERT_TRUE(test::sign_in_as_alice(gui.app(), service, cloud.base_url()).ok());
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(gui.listen_in_chrome({"browser-shortcut", "browser-highlight-selection"}));
  }

  // The page of `label` makes its attempts; none of the browser's channels
  // is there for it.
  void forge(const std::string& label) {
    EXPECT_EQ(gui.value_of(label, "return await forge();"),
              Json::array({"orviShortcuts refused", "orviHighlights refused"}));
  }

  std::pair<double, double> centre_of(const std::string& label, const std::string& selector) {
    const Json rect = gui.value_of(label, "const r = document.querySelector(" + Json(selector).dump() +
                                              ").getBoundingClientRect(); return [r.left + r.width / 2, r.top + "
                                              "r.height / 2];");
    EXPECT_TRUE(rect.is_array()) << selector << ": " << rect.dump();
    if (!rect.is_array()) return {0, 0};
    return {rect[0].get<double>(), rect[1].get<double>()};
  }

  // The user selects the word in the page of `label` and presses Ctrl+Shift+H
  // there; answers once the service holds `count` highlights.
  void user_saves_the_word(const std::string& label, std::size_t count) {
    const auto [x, y] = centre_of(label, "#user");
    ASSERT_TRUE(input.click(label, x, y, 2));
    if (!gui.run_until([&] { return selection(label) == WORD; }, std::chrono::seconds(10))) {
      ASSERT_TRUE(input.click(label, x, y, 2));  // a click lost on a loaded display
      ASSERT_TRUE(gui.run_until([&] { return selection(label) == WORD; })) << selection(label);
    }
    ASSERT_TRUE(input.key("ctrl+shift+h"));
    ASSERT_TRUE(gui.run_until([&] { return service.highlights().size() >= count; }));
  }

  Json selection(const std::string& label) { return gui.value_of(label, "return String(getSelection()).trim();"); }

  // The highlights lists the service was asked for `address`.
  std::size_t lists_for(const std::string& address) {
    std::size_t n = 0;
    for (const auto& request : cloud.requests_to("GET", "/api/highlights")) {
      if (request.query_value("url") == address) ++n;
    }
    return n;
  }

  std::vector<Json> saved() {
    std::vector<Json> out;
    for (const auto& h : service.highlights()) out.push_back({h["page_url"], h["quote_text"]});
    return out;
  }

  bool chrome_shows(const std::string& condition) { return gui.wait_for_page("ui", condition); }

  const bool own_display_ = (test::use_own_display(), true);
  // The servers outlive the application, whose tasks may still call them.
  FakeCloud cloud;
  NimbrelService service{cloud};
  PageServer server{{{"/hostile", HOSTILE}, {"/private", HOSTILE}}};
  GuiApp gui;
  RealInput input{gui.shell()};
};

TEST_F(BrowserMessages, APageCannotPressTheBrowsersKeysNorSaveAndPrivateTabsAskTheServiceNothing) {
  // A tab that is not private, where the highlighter runs.
  const std::string page = server.url("/hostile");
  ASSERT_TRUE(navigate_to(gui.app(), page, "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-1", "typeof forge === 'function'"));
  forge("browser-tab-tab-1");
  ASSERT_EQ(gui.value_of("browser-tab-tab-1", "pageKeys = []; return true;"), true);
  // The user's own keys still work: Ctrl+B stays with the page, Ctrl+Shift+H
  // saves what the user selected, and only that, and Ctrl+1 chooses a tab.
  ASSERT_NO_FATAL_FAILURE(user_saves_the_word("browser-tab-tab-1", 1));
  ASSERT_TRUE(input.key("ctrl+1"));
  ASSERT_TRUE(input.key("ctrl+b"));
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-1", "pageKeys.includes('ctrl+b')"));
  // The browser's keys, which no menu item has, never reached the page.
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", "return pageKeys.filter((k) => !/Control|Shift/.test(k));"),
            Json::array({"ctrl+b"}));
  EXPECT_GT(lists_for(page), 0u);  // a page of a tab that is not private is looked up

  // A private tab, opened as a user does: Ctrl+Shift+N in the chrome, then
  // the address typed on the new-tab page.
  const auto [fx, fy] = centre_of("ui", "#search-input");
  ASSERT_TRUE(test::click_until(gui, input, "ui", fx, fy, [&] {
    return gui.value_of("ui", "return document.hasFocus() && document.activeElement.id === 'search-input';") == true;
  }));
  ASSERT_TRUE(input.key("ctrl+shift+n"));
  ASSERT_TRUE(chrome_shows("document.activeElement.id === 'home-search-input'"));
  const std::string private_page = server.url("/private");
  ASSERT_TRUE(input.type(private_page));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(gui.run_until([&] { return active_tab_id(gui.app()) != "tab-1"; }));
  const std::string label = tab_label(active_tab_id(gui.app()));
  ASSERT_TRUE(gui.wait_for_page(label, "typeof forge === 'function'"));
  ASSERT_TRUE(
      chrome_shows("[...document.querySelectorAll('#tabs-container .tab-title')]"
                   ".some((t) => t.textContent.includes('Hostile'))"));
  forge(label);

  // The highlights dialog shows the account but not the private page.
  const auto [bx, by] = centre_of("ui", "#highlights-btn");
  ASSERT_TRUE(test::click_until(gui, input, "ui", bx, by, [&] {
    return gui.value_of("ui", "return document.getElementById('highlights-modal').open;") == true;
  }));
  ASSERT_TRUE(
      chrome_shows("document.getElementById('hl-auth-banner').textContent === "
                   "'Connected to OrviCloud & group permission active.'"));
  EXPECT_EQ(gui.value_of("ui", "return document.getElementById('hl-page-section').classList.contains('hidden');"),
            true);
  EXPECT_EQ(gui.value_of("ui", "return document.getElementById('highlights-badge').classList.contains('hidden');"),
            true);
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "highlights_dialog_private_tab");
  ASSERT_TRUE(gui.value_of("ui", "document.getElementById('highlights-modal').close(); return true;") == true);

  // Saving there stays the user's choice, for the page the tab shows.
  ASSERT_NO_FATAL_FAILURE(user_saves_the_word(label, 2));
  gui.run_until([] { return false; }, std::chrono::seconds(2));

  EXPECT_EQ(saved(), (std::vector<Json>{{page, WORD}, {private_page, WORD}}));
  EXPECT_EQ(lists_for(private_page), 0u);
  EXPECT_EQ(gui.heard("browser-shortcut"),
            (std::vector<nlohmann::json>{
                {{"key", "h"}, {"shift", true}}, {{"key", "1"}, {"shift", false}}, {{"key", "h"}, {"shift", true}}}));
  EXPECT_EQ(gui.heard("browser-highlight-selection"),
            (std::vector<nlohmann::json>{{{"text", WORD}, {"title", "Hostile"}, {"url", private_page}}}));
}

}  // namespace
}  // namespace orvi
