/*
 * Drives the browser with real mouse and key input to check where the highlighter's script runs
 * and when its toolbar appears. The tests load a small article from a test server, and the toolbar
 * test finds a text line's place by script and double-clicks there. Answers come from two script
 * worlds: the highlighter's own when HIGHLIGHTS_WORLD is passed, and the page's when no world is
 * named. The toolbar test's checks for absence first let the application run for a second, since
 * no event tells that a toolbar will not come.
 */
#include <gtest/gtest.h>

#include "browser/active_tab.h"
#include "browser/hooks.h"
#include "browser/open_page.h"
#include "fixtures/page_server.h"
#include "gui_app.h"
#include "highlighter_ui.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::PageServer;
using test::RealInput;

constexpr const char* ARTICLE = R"(<!doctype html><title>Article</title>
  <style>body { font: 16px/1.5 sans-serif; margin: 40px; }</style>
  <h1 id="title">A short article</h1>
  <p id="first">The quick brown fox jumps over the lazy dog.</p>
  <p id="second">Pack my box with five dozen liquor jugs.</p>
  <div id="editable" contenteditable="true">Editable words here</div>)";

class Highlighter : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gui.open_chrome()); }

  // Opens `path` in a tab and waits until its page has loaded.
  void open(const std::string& tab, const std::string& path, bool is_private = false) {
    // ASSERT macros return from this function alone, so after a failure here the test is marked
    // failed but its body goes on.
    ASSERT_TRUE(navigate_to(gui.app(), server.url(path), tab, is_private).ok());
    ASSERT_TRUE(gui.wait_for_page(tab_label(tab)));
  }

  // The centre of the first line of an element's text, in the viewport.
  std::pair<double, double> centre_of(const std::string& label, const std::string& selector) {
    // The range measures the text's line boxes, not the block, whose centre could lie right of a
    // short line. A line starting at 40 and 320 wide gives x = 200. An element without line boxes
    // falls back to its own rectangle. The selector goes between single quotes, so it must contain
    // none.
    const Json rect = gui.value_of(label, R"(
      const range = document.createRange();
      range.selectNodeContents(document.querySelector(')" +
                                              selector + R"('));
      const r = range.getClientRects()[0] || document.querySelector(')" +
                                              selector + R"(').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];)");
    return {rect[0].get<double>(), rect[1].get<double>()};
  }

  // False also while the interface does not exist yet, so it can be polled before the highlighter
  // has come to the page.
  bool toolbar_shown(const std::string& label) {
    return test::HighlighterUi(gui, input, label).shown(".orvi-hl-toolbar");
  }

  // Real clicks and keys need a display no other test's windows share.
  const bool own_display_ = (test::use_own_display(), true);
  // Members are built in order: the display is chosen before the application starts, and the input
  // needs the application's shell.
  GuiApp gui;
  RealInput input{gui.shell()};
  PageServer server{{{"/article", ARTICLE}}};
};

TEST_F(Highlighter, RunsInAWorldOfItsOwnThatThePageCannotSee) {
  open("tab-1", "/article");
  // No mouse press happens in this test, so the loader is run directly. Its function is then
  // awaited, or the page's "undefined" answers below would prove nothing.
  ASSERT_TRUE(gui.app().browser.hooks.run_highlighter_loader(gui.app(), "browser-tab-tab-1", false));
  ASSERT_TRUE(gui.run_until([&] {
    return gui.value_of("browser-tab-tab-1", "return typeof window.__orviHighlightsEvent;", HIGHLIGHTS_WORLD) ==
           Json("function");
  }));
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", R"(
    return [typeof window.__orviHighlightsEvent, typeof window.__orviHighlightsReceive,
            typeof window.__orviHighlightsInjected, typeof (window.webkit && window.webkit.messageHandlers &&
                                                            window.webkit.messageHandlers.orviHighlights)];)"),
            Json::array({"undefined", "undefined", "undefined", "undefined"}));
}

TEST_F(Highlighter, ASelectionWithTheMouseShowsTheToolbarExceptInFieldsAndPrivateTabs) {
  open("tab-1", "/article");
  // A page without highlights that nobody pressed the mouse in has nothing
  // of the highlighter's.
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", "return typeof window.__orviHighlightsInjected;", HIGHLIGHTS_WORLD),
            Json("undefined"));
  const auto [x, y] = centre_of("browser-tab-tab-1", "#first");
  // A double click selects the word under the pointer, which is the selection the toolbar answers.
  ASSERT_TRUE(input.click("browser-tab-tab-1", x, y, 2));
  ASSERT_TRUE(gui.run_until([&] { return toolbar_shown("browser-tab-tab-1"); }));
  test::keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))),
                        "highlighter_toolbar_built_on_selection");
  EXPECT_EQ(test::HighlighterUi(gui, input, "browser-tab-tab-1").value(R"(
    const bar = ui.querySelector('.orvi-hl-toolbar');
    return [bar.parentNode === ui, ui.host.parentNode === document.documentElement,
            bar.querySelectorAll('.orvi-hl-swatch-btn').length, bar.querySelector('.orvi-hl-active').title,
            getComputedStyle(bar).position];)"),
            Json::array({true, true, 6, "Highlight: Yellow", "absolute"}));
  // The page sees the interface's host alone, and nothing inside it.
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", R"(
    const host = document.documentElement.lastElementChild;
    return [document.querySelector('.orvi-hl-toolbar'), host.shadowRoot, host.textContent];)"),
            Json::array({nullptr, nullptr, ""}));

  // The first toolbar must be gone before the editable text is tried, or it would be mistaken for
  // a new one.
  ASSERT_TRUE(input.key("Escape"));
  ASSERT_TRUE(gui.run_until([&] { return !toolbar_shown("browser-tab-tab-1"); }));
  const auto [ex, ey] = centre_of("browser-tab-tab-1", "#editable");
  ASSERT_TRUE(input.click("browser-tab-tab-1", ex, ey, 2));
  // Proves the click did select text, so a missing toolbar means a refusal and not a missed click.
  ASSERT_TRUE(gui.run_until([&] {
    return gui.value_of("browser-tab-tab-1", "return String(getSelection()).trim().length > 0;") == Json(true);
  }));
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_FALSE(toolbar_shown("browser-tab-tab-1"));

  open("tab-2", "/article", true);
  const auto [px, py] = centre_of("browser-tab-tab-2", "#first");
  ASSERT_TRUE(input.click("browser-tab-tab-2", px, py, 2));
  ASSERT_TRUE(gui.run_until([&] {
    return gui.value_of("browser-tab-tab-2", "return String(getSelection()).trim().length > 0;") == Json(true);
  }));
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_FALSE(toolbar_shown("browser-tab-tab-2"));
  // Script worlds share one document, so the page's world would find the highlighter's style
  // element if it had been added.
  EXPECT_EQ(gui.value_of("browser-tab-tab-2", "return document.getElementById('orvi-hl-styles');"), Json(nullptr));
}

}  // namespace
}  // namespace orvi
