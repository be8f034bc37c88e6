// The highlighter's panels where a person meets them on a long page: opened
// on the first lines of the view, after a link to a section, and the note
// field while the page scrolls under it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "browser/open_page.h"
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

// A reference page: a link to a section, sections far down, and a script
// that notes every key the page sees.
std::string reference_page() {
  std::string page = R"(<!doctype html><title>Functions</title>
    <style>body { font: 20px/1.6 sans-serif; margin: 40px; } h2 { margin: 0; font-size: 20px; }</style>
    <p><a id="to-abs" href="#abs">abs()</a></p>)";
  for (int n = 1; n <= 30; ++n)
    page += "<p id=\"f" + std::to_string(n) + "\">Filler paragraph " + std::to_string(n) + ".</p>";
  page += R"(<h2 id="abs">abs(x)</h2>
    <p id="abs-text">Return the absolute value of a number.</p>)";
  for (int n = 31; n <= 60; ++n) page += "<p>Filler paragraph " + std::to_string(n) + ".</p>";
  return page + R"(<script>
    window.seen = [];
    document.addEventListener('keydown', (e) => seen.push(e.key), true);
  </script>)";
}

Json stored_highlight(const std::string& page_url, const std::string& quote) {
  return {{"page_url", page_url}, {"page_title", "Functions"},  {"quote_text", quote},
          {"prefix_text", ""},    {"suffix_text", ""},          {"xpath", ""},
          {"start_offset", 0},    {"end_offset", quote.size()}, {"color", "green"},
          {"note", nullptr}};
}

class HighlightPanels : public testing::Test {
 protected:
  void SetUp() override {
    gui.app().cloud_base_url = cloud.base_url();
    ASSERT_TRUE(test::sign_in_as_alice(gui.app(), service, cloud.base_url()).ok());
    ASSERT_TRUE(gui.open_chrome());
  }

  void open(const std::string& path) {
    ASSERT_TRUE(navigate_to(gui.app(), server.url(path), "tab-1", false).ok());
    ASSERT_TRUE(gui.wait_for_page(LABEL, "document.readyState === 'complete'"));
  }

  // The rectangle of the first line of a page's element, in the viewport:
  // {top, bottom, centre x, centre y}.
  Json line_of(const std::string& selector) {
    return gui.value_of(LABEL,
                        "const range = document.createRange(); range.selectNodeContents(document.querySelector(" +
                            Json(selector).dump() + R"()); const r = range.getClientRects()[0];
      return {top: r.top, bottom: r.bottom, x: r.left + r.width / 2, y: r.top + r.height / 2};)");
  }

  bool click(const std::string& selector, int count = 1) {
    const Json line = line_of(selector);
    return line.is_object() && input.click(LABEL, line["x"].get<double>(), line["y"].get<double>(), count);
  }

  // The panel's rectangle in the viewport and the viewport's height.
  Json panel(const std::string& selector) {
    return ui.value("const r = ui.querySelector(" + Json(selector).dump() +
                    ").getBoundingClientRect(); return {top: r.top, bottom: r.bottom, view: innerHeight};");
  }

  // The panel stands wholly in view and off the line of text it belongs to.
  void expect_in_view_beside(const std::string& selector, const Json& line) {
    const Json at = panel(selector);
    ASSERT_TRUE(at.is_object()) << at.dump();
    EXPECT_GE(at["top"].get<double>(), 0) << selector << " " << at.dump();
    EXPECT_LE(at["bottom"].get<double>(), at["view"].get<double>()) << selector << " " << at.dump();
    const bool clear = at["top"].get<double>() >= line["bottom"].get<double>() ||
                       at["bottom"].get<double>() <= line["top"].get<double>();
    EXPECT_TRUE(clear) << selector << " " << at.dump() << " over the text at " << line.dump();
  }

  std::vector<test::CloudRequest> changes() {
    std::vector<test::CloudRequest> out;
    for (const auto& r : cloud.requests()) {
      if (r.method != "GET") out.push_back(r);
    }
    return out;
  }

  const bool own_display_ = (test::use_own_display(), true);
  // The servers outlive the application, whose tasks may still call them.
  test::FakeCloud cloud;
  test::NimbrelService service{cloud};
  test::PageServer server{{{"/functions", reference_page()}}};
  GuiApp gui;
  RealInput input{gui.shell()};
  test::HighlighterUi ui{gui, input, LABEL};
};

// After the link to a section, the section's heading is the view's first
// line and its text the second: the toolbar and the popover open below them,
// wholly in view, where every control is within reach.
TEST_F(HighlightPanels, OpenInViewOnTheFirstLinesOfTheView) {
  const auto id = service.add_highlight(stored_highlight(server.url("/functions"), "absolute value"));
  open("/functions");
  ASSERT_TRUE(gui.run_until(
      [&] { return gui.value_of(LABEL, "return document.querySelectorAll('mark.orvi-hl-mark').length;") == Json(1); }));
  ASSERT_TRUE(click("#to-abs"));
  ASSERT_TRUE(gui.wait_for_page(LABEL, "location.hash === '#abs' && scrollY > 0"));
  ASSERT_LT(line_of("#abs")["top"].get<double>(), 10);

  ASSERT_TRUE(click("#abs", 2));
  ASSERT_TRUE(ui.wait_shown(".orvi-hl-toolbar"));
  ASSERT_NO_FATAL_FAILURE(expect_in_view_beside(".orvi-hl-toolbar", line_of("#abs")));
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view(LABEL)), "highlight_toolbar_on_the_views_first_line");
  // Grown by its note row, it stays in view and off the text.
  ASSERT_TRUE(ui.press(".orvi-hl-toolbar > .orvi-hl-btn"));  // "+ Note"
  ASSERT_TRUE(gui.run_until([&] { return gui.shell().note_field(LABEL) != nullptr; }));
  ASSERT_NO_FATAL_FAILURE(expect_in_view_beside(".orvi-hl-toolbar", line_of("#abs")));
  ASSERT_TRUE(input.key("Escape"));
  ASSERT_TRUE(ui.wait_gone(".orvi-hl-toolbar"));

  const std::string mark = "mark.orvi-hl-mark[data-orvi-hl-id='" + std::to_string(id) + "']";
  ASSERT_TRUE(click(mark));
  ASSERT_TRUE(ui.wait_shown(".orvi-hl-popover"));
  ASSERT_NO_FATAL_FAILURE(expect_in_view_beside(".orvi-hl-popover", line_of(mark)));
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view(LABEL)), "highlight_popover_on_the_views_second_line");
  // Its colours are within reach.
  ASSERT_TRUE(ui.press(".orvi-hl-popover .orvi-hl-swatch-btn[data-color='pink']"));
  ASSERT_TRUE(gui.run_until([&] { return changes().size() == 1; }));
  EXPECT_EQ(changes()[0].body, R"({"color":"pink"})");
}

// A note is being typed when the user scrolls the page: the field goes out
// of sight with its panel, keeps what is typed meanwhile, and comes back with
// the panel, where it is saved. The page sees no key of the note.
TEST_F(HighlightPanels, TheNoteFieldGoesWithItsPanelWhenThePageScrolls) {
  open("/functions");
  ASSERT_TRUE(click("#f5", 2));
  ASSERT_TRUE(ui.wait_shown(".orvi-hl-toolbar"));
  ASSERT_TRUE(ui.press(".orvi-hl-toolbar > .orvi-hl-btn"));  // "+ Note"
  ASSERT_TRUE(gui.run_until([&] { return gui.shell().note_field(LABEL) != nullptr; }));
  GtkWidget* field = gui.shell().note_field(LABEL);
  ASSERT_TRUE(input.type("kept "));
  ASSERT_TRUE(gui.run_until([&] { return std::string(gtk_editable_get_text(GTK_EDITABLE(field))) == "kept "; }));

  const auto panel_field_top = [&] {
    const Json top =
        ui.value("return ui.querySelector('.orvi-hl-toolbar .orvi-hl-input').getBoundingClientRect().top;");
    return top.is_number() ? top.get<double>() : 0.0;
  };
  const auto field_seen = [&] { return gtk_widget_get_opacity(field) > 0 && gtk_widget_get_can_target(field); };
  // Where the browser's field stands over the page, in the page's pixels.
  const auto field_top = [&] {
    graphene_point_t at{};
    const graphene_point_t origin{};
    if (!gtk_widget_compute_point(field, GTK_WIDGET(gui.shell().web_view(LABEL)), &origin, &at)) return -1.0;
    return static_cast<double>(at.y);
  };
  const Json middle = line_of("#f8");
  ASSERT_TRUE(input.wheel(LABEL, middle["x"].get<double>(), middle["y"].get<double>(), 10));
  ASSERT_TRUE(gui.run_until([&] { return panel_field_top() < 0 && !field_seen(); }));
  test::keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(field)), "highlight_note_field_scrolled_away");
  // Still the note's keys, and the page's none.
  ASSERT_TRUE(input.type("while away"));
  ASSERT_TRUE(
      gui.run_until([&] { return std::string(gtk_editable_get_text(GTK_EDITABLE(field))) == "kept while away"; }));
  EXPECT_EQ(gui.value_of(LABEL, "return seen;"), Json::array());

  ASSERT_TRUE(input.wheel(LABEL, middle["x"].get<double>(), middle["y"].get<double>(), -10));
  ASSERT_TRUE(gui.run_until([&] { return gui.value_of(LABEL, "return scrollY;") == Json(0); }));
  ASSERT_TRUE(gui.run_until([&] { return field_seen() && std::abs(field_top() - panel_field_top()) <= 1; }))
      << field_top() << " against " << panel_field_top();
  test::keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(field)), "highlight_note_field_back_with_its_panel");
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(gui.run_until([&] { return service.highlights().size() == 1; }));
  EXPECT_EQ(service.highlights()[0]["note"], "kept while away");
  EXPECT_EQ(gui.value_of(LABEL, "return seen;"), Json::array());
}

}  // namespace
}  // namespace orvi
