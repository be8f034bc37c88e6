/*
 * Runs the highlight commands through a fake application and checks what they leave behind: the
 * saved state, and the scripts each web view was handed. A test opens views under labels such as
 * browser-tab-tab-1, invokes a command and compares the view's recorded scripts with the expected
 * text, in order. Commands for a single page depend on the active tab id, which must be set first
 * for them to find a view. The last test reads the highlighter's own sources and checks how their
 * placeholders are filled.
 */
#include <gtest/gtest.h>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/hooks.h"
#include "highlights/init_script.h"
#include "highlights/loader_on_demand.h"
#include "highlights/page_messages.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using test::FakeApp;

std::vector<std::string> highlighter_scripts(FakeApp& f, const std::string& label) {
  std::vector<std::string> out;
  for (const auto& script : f.shell().webview(label).world_scripts) {
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a function
    // that returns one. A script from another world is reported and still listed.
    EXPECT_EQ(script.world, HIGHLIGHTS_WORLD);
    out.push_back(script.source);
  }
  return out;
}

// The whole script is compared, so key order matters: defaultColor, enabled, type. The colour goes
// through Json to be quoted and escaped, and the leading && makes the call do nothing in a page
// where the function is not defined.
std::string update_config(const std::string& color, bool enabled) {
  return "window.__orviHighlightsEvent && window.__orviHighlightsEvent({\"defaultColor\":" + Json(color).dump() +
         ",\"enabled\":" + (enabled ? "true" : "false") + ",\"type\":\"UPDATE_CONFIG\"});";
}

TEST(HighlightSettings, AreSavedAndSentToEveryTab) {
  struct Case {
    Json args;
    std::string color;
    bool enabled;
    bool auto_summarize;
  };
  // On a fresh state, a missing, null or blank colour ends as yellow. Any other text is kept as
  // given: " green " keeps its spaces, and no list of known colours is applied to "chartreuse".
  const std::vector<Case> cases = {
      {Json::object(), "yellow", true, false},
      {{{"enabled", nullptr}, {"defaultColor", nullptr}, {"autoSummarize", nullptr}}, "yellow", true, false},
      {{{"enabled", false}, {"defaultColor", " green "}, {"autoSummarize", true}}, " green ", false, true},
      {{{"defaultColor", "  \t"}}, "yellow", true, false},
      {{{"defaultColor", ""}}, "yellow", true, false},
      {{{"defaultColor", "chartreuse"}}, "chartreuse", true, false},
  };
  for (const auto& c : cases) {
    // A new application for each case, so that the defaults hold at the start and each tab's
    // script list has just this case's update.
    FakeApp f;
    f.open_tab_view("browser-tab-tab-1", "https://a.test/");
    f.open_tab_view("browser-tab-tab-9", "https://b.test/");
    auto answer = f.invoke("set_highlight_config", c.args);
    ASSERT_TRUE(answer.ok()) << answer.error();
    const auto saved = load_state(f.app());
    EXPECT_EQ(saved.highlight_default_color, c.color) << c.args.dump();
    EXPECT_EQ(saved.highlight_enabled, c.enabled) << c.args.dump();
    EXPECT_EQ(saved.highlight_auto_summarize, c.auto_summarize) << c.args.dump();
    // The command answers with the whole saved state, not only the three highlight settings.
    EXPECT_EQ(*answer, to_json(saved));
    for (const auto* tab : {"browser-tab-tab-1", "browser-tab-tab-9"}) {
      // Exactly one script per tab. The update carries colour and enabled but not autoSummarize,
      // which is only saved.
      EXPECT_EQ(highlighter_scripts(f, tab), (std::vector<std::string>{update_config(c.color, c.enabled)}))
          << c.args.dump();
    }
    EXPECT_TRUE(f.shell().webview("ui").world_scripts.empty());
  }
}

TEST(HighlightSettings, KeepWhatIsNotGivenAndRefuseWrongTypesBeforeAnyChange) {
  FakeApp f;
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  // Values other than the defaults, so that a later call that reset them instead of keeping them
  // would show.
  ASSERT_TRUE(f.invoke("set_highlight_config", {{"enabled", false}, {"defaultColor", "blue"}}).ok());
  ASSERT_TRUE(f.invoke("set_highlight_config", {{"autoSummarize", true}}).ok());
  // The valid enabled stands beside a wrong colour: were arguments applied one by one, enabled
  // would be true below.
  auto wrong = f.invoke("set_highlight_config", {{"enabled", true}, {"defaultColor", 5}});
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(),
            "invalid args `defaultColor` for command `set_highlight_config`: invalid type: integer `5`, expected a "
            "string");
  const auto saved = load_state(f.app());
  EXPECT_FALSE(saved.highlight_enabled);
  EXPECT_EQ(saved.highlight_default_color, "blue");
  EXPECT_TRUE(saved.highlight_auto_summarize);
  // Two calls succeeded, and the one that gave only autoSummarize sent an update too. The refused
  // call added none.
  EXPECT_EQ(highlighter_scripts(f, "browser-tab-tab-1").size(), 2u);
}

TEST(HighlightMessages, GoToTheActiveTabsHighlighter) {
  FakeApp f;
  f.open_tab_view("browser-tab-tab-1", "https://a.test/");
  f.open_tab_view("browser-tab-tab-2", "https://b.test/");
  // The id is the view's label without "browser-tab-", so "tab-2" leads to the view
  // browser-tab-tab-2.
  set_active_tab_id(f.app(), "tab-2");
  ASSERT_EQ(*f.invoke("sync_active_highlights"), Json(nullptr));
  ASSERT_EQ(*f.invoke("scroll_to_highlight", {{"id", 42}}), Json(nullptr));
  ASSERT_EQ(*f.invoke("scroll_to_highlight", {{"id", -7}}), Json(nullptr));
  ASSERT_EQ(*f.invoke("grab_selection_for_highlight"), Json(nullptr));
  // The loader is started once, by the first command; the three that follow find it started and
  // add only their own script.
  EXPECT_EQ(
      highlighter_scripts(f, "browser-tab-tab-2"),
      (std::vector<std::string>{
          // Started for the sync, the loader asks for the page's highlights
          // itself; the selection then goes to it.
          loader_start_script(f.app().cloud_base_url, nullptr),
          R"(window.__orviHighlightsEvent && window.__orviHighlightsEvent({"type":"SCROLL_TO_HIGHLIGHT","id":42});)",
          R"(window.__orviHighlightsEvent && window.__orviHighlightsEvent({"type":"SCROLL_TO_HIGHLIGHT","id":-7});)",
          grab_selection_script(),
      }));
  EXPECT_TRUE(highlighter_scripts(f, "browser-tab-tab-1").empty());
  // The comparison above calls the same function on both sides and would hold for any text, so the
  // message's name is checked apart.
  EXPECT_NE(grab_selection_script().find("CREATE_HIGHLIGHT_FROM_SELECTION"), std::string::npos);
}

TEST(HighlightMessages, WithoutAnActiveTabViewDoNothingAndFailOnlyWhenTheViewRefuses) {
  FakeApp f;
  f.open_tab_view("browser-tab-tab-2", "https://b.test/");
  for (const auto* command : {"sync_active_highlights", "grab_selection_for_highlight"}) {
    EXPECT_EQ(*f.invoke(command), Json(nullptr)) << command;  // the active tab is tab-1, without a view
  }
  EXPECT_EQ(*f.invoke("scroll_to_highlight", {{"id", 1}}), Json(nullptr));
  EXPECT_TRUE(highlighter_scripts(f, "browser-tab-tab-2").empty());

  const std::vector<std::pair<Json, std::string>> wrong = {
      {Json::object(), "command scroll_to_highlight missing required key id"},
      {{{"id", "42"}}, "invalid type: string \"42\", expected i64"},
      {{{"id", 7.5}}, "invalid type: floating point `7.5`, expected i64"},
  };
  for (const auto& [args, reason] : wrong) {
    auto answer = f.invoke("scroll_to_highlight", args);
    ASSERT_FALSE(answer.ok()) << args.dump();
    EXPECT_EQ(answer.error(), "invalid args `id` for command `scroll_to_highlight`: " + reason);
  }

  set_active_tab_id(f.app(), "tab-2");
  // tab-2 has a view, so the command now gets as far as running a script, and the view's error
  // text comes back unchanged.
  f.shell().failures["evaluate_script_in_world"] = "the view is gone";
  auto refused = f.invoke("sync_active_highlights");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "the view is gone");
}

TEST(HighlighterScript, CarriesItsStyleSheetAndTheCloudAddressAsJsonStrings) {
  // The address holds a quote, which would end the script's string early if it were pasted in
  // without escaping.
  const std::string loader = highlights_init_script("http://127.0.0.1:4711/\"x");
  EXPECT_EQ(loader.find("__ORVI_"), std::string::npos);
  // The address the application was given, not the one built in.
  EXPECT_NE(loader.find(R"(const CLOUD_BASE_URL = "http://127.0.0.1:4711/\"x";)"), std::string::npos);
  EXPECT_NE(loader.find("'orviHighlights'"), std::string::npos);  // its channel is its world's
  // The style sheet and the interface come with the rest, not at every start.
  EXPECT_EQ(loader.find("HIGHLIGHT_CSS"), std::string::npos);
  const std::string& rest = highlighter_script();
  EXPECT_EQ(rest.find("__ORVI_"), std::string::npos);
  EXPECT_NE(rest.find("const HIGHLIGHT_CSS = \"/* The marks"), std::string::npos);
  // The doubled backslash stands for a backslash and an n in the script: the style sheet's line
  // breaks are escaped inside one string.
  EXPECT_NE(rest.find("mark.orvi-hl-mark {\\n  color: #111827 !important;"), std::string::npos);

  // X is filled in both places, its quote and line break escaped. The byte 0xff is not valid UTF-8
  // and leaves an empty string.
  EXPECT_EQ(fill_placeholders("a(X) b(X) c(Y)", {{"X", "q\"\n"}, {"Y", "\xff"}}), R"(a("q\"\n") b("q\"\n") c(""))");
}

}  // namespace
}  // namespace orvi
