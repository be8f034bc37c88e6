// What the browser asks the cloud service about a page's highlights on real
// pages opened as a person opens them: once a load, nothing more for a change
// made in the page, and never for a place within the page (its fragment).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "click_until.h"
#include "fixtures/fake_cloud.h"
#include "fixtures/nimbrel_service.h"
#include "fixtures/page_server.h"
#include "fixtures/signed_in.h"
#include "gui_app.h"
#include "highlighter_ui.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::RealInput;

constexpr const char* LABEL = "browser-tab-tab-1";
constexpr const char* STORED = "five dozen liquor jugs";

// A page long enough to scroll, with a table of contents whose link goes to
// its last section.
std::string contents_page() {
  std::string page = R"(<!doctype html><title>Contents</title>
    <style>body { font: 20px/1.6 sans-serif; margin: 40px; }</style>
    <p><a id="to-end" href="#end">The end</a></p>)";
  for (int n = 1; n <= 40; ++n) page += "<p>Filler paragraph " + std::to_string(n) + ".</p>";
  return page + R"(<h2 id="end">The end</h2>
    <p id="last">Pack my box with five dozen liquor jugs.</p>
    <p id="spare">Sphinx of black quartz, judge my vow.</p>)";
}

Json stored_highlight(const std::string& page_url) {
  return {{"page_url", page_url}, {"page_title", "Contents"}, {"quote_text", STORED},
          {"prefix_text", ""},    {"suffix_text", ""},        {"xpath", ""},
          {"start_offset", 0},    {"end_offset", 0},          {"color", "green"},
          {"note", nullptr}};
}

class HighlightLookups : public testing::Test {
 protected:
  void SetUp() override {
    gui.app().cloud_base_url = cloud.base_url();
    ASSERT_TRUE(test::sign_in_as_alice(gui.app(), service, cloud.base_url()).ok());
    ASSERT_TRUE(gui.open_chrome());
    // The chrome has shown the account, and asked what it asks at its start.
    ASSERT_TRUE(gui.wait_for_page("ui", "!document.getElementById('auth-logout-btn').classList.contains('hidden')"));
  }

  // Types `address` into the address bar and sends it, as a person does.
  void type_address(const std::string& address) {
    const Json rect = gui.value_of("ui",
                                   "const r = document.getElementById('search-input').getBoundingClientRect(); "
                                   "return [r.left + r.width / 2, r.top + r.height / 2];");
    ASSERT_TRUE(test::click_until(gui, input, "ui", rect[0].get<double>(), rect[1].get<double>(), [&] {
      return gui.value_of("ui", "return document.hasFocus() && document.activeElement.id === 'search-input';") == true;
    }));
    ASSERT_TRUE(input.key("ctrl+a"));
    ASSERT_TRUE(input.type(address));
    ASSERT_TRUE(input.key("Return"));
  }

  // Stores a highlight for `page`, opens `address` (the page, or a place in
  // it) from the address bar, and waits until the highlight is marked and
  // the load has settled; answers the highlight's id.
  std::int64_t open_with_a_highlight(const std::string& page, const std::string& address) {
    const auto id = service.add_highlight(stored_highlight(page));
    type_address(address);
    EXPECT_TRUE(gui.run_until([&] { return marks_of(id) == 1; }));
    settle();
    return id;
  }

  // Lets the page, the browser and the chrome finish all they do after a
  // load or a change.
  void settle() {
    ASSERT_TRUE(gui.wait_for_page(LABEL, "document.readyState === 'complete'"));
    gui.run_until([] { return false; }, std::chrono::seconds(2));
  }

  // The addresses named by the service's look-ups of one page's highlights,
  // in order (the library's list of all highlights names none).
  std::vector<std::string> look_ups() {
    std::vector<std::string> out;
    for (const auto& request : cloud.requests_to("GET", "/api/highlights")) {
      if (auto url = request.query_value("url")) out.push_back(*url);
    }
    return out;
  }

  std::size_t marks_of(std::int64_t id) {
    const Json count = gui.value_of(LABEL, "return document.querySelectorAll('mark.orvi-hl-mark[data-orvi-hl-id=\"" +
                                               std::to_string(id) + "\"]').length;");
    return count.is_number() ? count.get<std::size_t>() : 0;
  }

  // What the chrome's highlights badge shows; "" while it is hidden.
  std::string badge() {
    return gui
        .value_of("ui", R"(const badge = document.getElementById('highlights-badge');
          return badge.classList.contains('hidden') ? '' : badge.textContent;)")
        .get<std::string>();
  }

  // The centre of the first line of an element of the page.
  std::pair<double, double> centre_of(const std::string& selector) {
    const Json rect =
        gui.value_of(LABEL, "const range = document.createRange(); range.selectNodeContents(document.querySelector(" +
                                Json(selector).dump() + R"()); const r = range.getClientRects()[0];
      return [r.left + r.width / 2, r.top + r.height / 2];)");
    EXPECT_TRUE(rect.is_array()) << selector << ": " << rect.dump();
    if (!rect.is_array()) return {0, 0};
    return {rect[0].get<double>(), rect[1].get<double>()};
  }

  // Double-clicks a word of `selector`, scrolled into sight first, and saves
  // it from the toolbar.
  void save_a_word_of(const std::string& selector) {
    ASSERT_EQ(gui.value_of(LABEL, "document.querySelector(" + Json(selector).dump() +
                                      ").scrollIntoView({block: 'center'}); return true;"),
              true);
    gui.run_until([] { return false; }, std::chrono::seconds(1));
    const auto [x, y] = centre_of(selector);
    ASSERT_TRUE(input.click(LABEL, x, y, 2));
    ASSERT_TRUE(ui.wait_shown(".orvi-hl-toolbar"));
    const std::size_t before = service.highlights().size();
    ASSERT_TRUE(ui.press(".orvi-hl-toolbar .orvi-hl-swatch-btn[data-color='blue']"));
    ASSERT_TRUE(gui.run_until([&] { return service.highlights().size() == before + 1; }));
  }

  const bool own_display_ = (test::use_own_display(), true);
  // The servers outlive the application, whose tasks may still call them.
  test::FakeCloud cloud;
  test::NimbrelService service{cloud};
  test::PageServer server{
      {{"/contents", contents_page()}, {"/opened-at-end", contents_page()}, {"/elsewhere", contents_page()}}};
  // The program's window, whose menu bar holds its keys (Alt+Left).
  GuiApp gui{{}, test::registered_application()};
  RealInput input{gui.shell()};
  test::HighlighterUi ui{gui, input, LABEL};
};

TEST_F(HighlightLookups, ALoadAsksOnceAndAChangeMadeInThePageAsksNothing) {
  const std::string page = server.url("/contents");
  const auto id = open_with_a_highlight(page, page);
  EXPECT_EQ(look_ups(), std::vector<std::string>{page});
  EXPECT_EQ(badge(), "1");

  // A save marks the word from its own reply; the badge counts it.
  save_a_word_of("#spare");
  const auto saved = service.highlights().back()["id"].get<std::int64_t>();
  settle();
  EXPECT_EQ(marks_of(saved), 1u);
  EXPECT_EQ(badge(), "2");

  // A delete from the mark's popover.
  const auto [x, y] = centre_of("mark.orvi-hl-mark[data-orvi-hl-id='" + std::to_string(saved) + "']");
  ASSERT_TRUE(input.click(LABEL, x, y));
  ASSERT_TRUE(ui.press(".orvi-hl-popover .orvi-hl-btn-danger"));
  ASSERT_TRUE(gui.run_until([&] { return service.highlights().size() == 1; }));
  settle();
  EXPECT_EQ(marks_of(saved), 0u);
  EXPECT_EQ(marks_of(id), 1u);
  EXPECT_EQ(badge(), "1");
  EXPECT_EQ(look_ups(), std::vector<std::string>{page});
}

TEST_F(HighlightLookups, ALinkWithinThePageKeepsItsMarksAndAsksNothing) {
  const std::string page = server.url("/contents");
  const auto id = open_with_a_highlight(page, page);

  const auto [x, y] = centre_of("#to-end");
  ASSERT_TRUE(test::click_until(gui, input, LABEL, x, y,
                                [&] { return gui.value_of(LABEL, "return location.hash;") == "#end"; }));
  settle();
  test::keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))),
                        "highlights_after_in_page_link");
  EXPECT_EQ(marks_of(id), 1u);
  EXPECT_EQ(badge(), "1");
  EXPECT_EQ(look_ups(), std::vector<std::string>{page});
}

TEST_F(HighlightLookups, APageOpenedAtAFragmentShowsAndSavesThePagesOwnHighlights) {
  const std::string page = server.url("/opened-at-end");
  (void)open_with_a_highlight(page, page + "#end");
  EXPECT_EQ(badge(), "1");

  save_a_word_of("#spare");
  EXPECT_EQ(service.highlights().back()["page_url"], page);
  settle();
  EXPECT_EQ(badge(), "2");
  EXPECT_EQ(look_ups(), std::vector<std::string>{page});
}

// The marks go with the sign-out; the page, left meanwhile, is shown again
// from history once the user has signed in again, and draws the marks that
// its look-up brought, as its count says.
TEST_F(HighlightLookups, APageShownAgainFromHistoryAfterSigningInAgainDrawsItsMarks) {
  const std::string page = server.url("/contents");
  const auto id = open_with_a_highlight(page, page);
  ASSERT_EQ(gui.value_of(LABEL, "window.shownBefore = true; return true;"), true);

  ASSERT_TRUE(test::click_element_until(gui, input, "ui", "#auth-logout-btn", [&] {
    return gui.value_of("ui", "return document.getElementById('auth-btn-label').textContent;") == "Sign in";
  }));
  ASSERT_TRUE(gui.run_until([&] { return marks_of(id) == 0; }));

  type_address(server.url("/elsewhere"));
  ASSERT_TRUE(gui.wait_for_page(LABEL, "location.pathname === '/elsewhere' && document.readyState === 'complete'"));

  ASSERT_TRUE(test::click_element_until(gui, input, "ui", "#auth-btn", [&] {
    return gui.value_of("ui", "return document.getElementById('auth-pin').textContent !== '----';") == true;
  }));
  ASSERT_EQ(service.confirm_qr_sign_ins(), 1u);
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('auth-btn-label').textContent === 'Alice Example'"));
  settle();

  const auto asked = look_ups().size();
  const auto [x, y] = centre_of("p:nth-of-type(2)");
  ASSERT_TRUE(test::click_until(gui, input, LABEL, x, y,
                                [&] { return gui.value_of(LABEL, "return document.hasFocus();") == true; }));
  ASSERT_TRUE(input.key("alt+Left"));
  ASSERT_TRUE(gui.wait_for_page(LABEL, "location.pathname === '/contents'"));
  // The engine kept the document: it comes back as it was left, unmarked.
  EXPECT_EQ(gui.value_of(LABEL, "return window.shownBefore === true;"), true);
  ASSERT_TRUE(gui.run_until([&] { return look_ups().size() > asked && badge() == "1"; }));
  EXPECT_TRUE(gui.run_until([&] { return marks_of(id) == 1; }, std::chrono::seconds(10)));
  ASSERT_EQ(gui.value_of(LABEL, "document.getElementById('last').scrollIntoView({block: 'center'}); return true;"),
            true);
  settle();
  test::keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))),
                        "highlights_back_after_signing_in_again");
  EXPECT_EQ(marks_of(id), 1u);
  EXPECT_EQ(badge(), "1");
}

}  // namespace
}  // namespace orvi
