#include <gtest/gtest.h>

#include "browser/active_tab.h"
#include "browser/hooks.h"
#include "browser/scheme_messages.h"
#include "common/form_query.h"
#include "highlights/note_over_page.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using shell::PageNote;
using test::FakeApp;

constexpr const char* LABEL = "browser-tab-tab-1";

// An address as the highlighter writes it.
std::string note_message(const QueryPairs& pairs) { return "redevazezir://hl-note?" + encode_form_query(pairs); }

QueryPairs open_pairs(const std::string& field = "selection") {
  return {{"action", "open"},  {"id", "note-1700000000000-1"},
          {"field", field},    {"text", "kept"},
          {"left", "120.5"},   {"top", "-8"},
          {"width", "210.25"}, {"height", "27"}};
}

QueryPairs with(QueryPairs pairs, const std::string& key, const std::string& value) {
  pairs.emplace_back(key, value);  // the last value of a key counts
  return pairs;
}

class NoteOverPage : public testing::Test {
 protected:
  void SetUp() override { f.open_tab_view(LABEL, "https://a.test/article"); }

  shell::FakeWebView& view() { return f.shell().webview(LABEL); }

  // The user's click in the page, then the highlighter's message on its
  // world's channel.
  void clicked_then(const QueryPairs& pairs) {
    f.shell().user_clicks(LABEL);
    route_world_message(f.app(), LABEL, HIGHLIGHTS_WORLD, note_message(pairs));
  }

  std::vector<std::string> told() {
    std::vector<std::string> out;
    for (const auto& script : view().world_scripts) {
      EXPECT_EQ(script.world, HIGHLIGHTS_WORLD);
      out.push_back(script.source);
    }
    return out;
  }

  FakeApp f;
};

TEST_F(NoteOverPage, OpensOverThePanelsFieldWithTheBrowsersOwnTexts) {
  clicked_then(open_pairs("selection"));
  ASSERT_TRUE(view().note.has_value());
  EXPECT_EQ(view().note->text, "kept");
  EXPECT_EQ(view().note->placeholder, "Add a note...");
  EXPECT_EQ(view().note->place, (shell::Rect{120.5, -8, 210.25, 27}));
  EXPECT_TRUE(told().empty());

  // The popover's field: a newer field takes the older one's place, and the
  // highlighter hears that the older one closed.
  clicked_then(with(with(open_pairs("mark"), "id", "note-2"), "text", ""));
  EXPECT_EQ(view().note->placeholder, "Note...");
  EXPECT_EQ(view().note->text, "");
  EXPECT_EQ(told(), (std::vector<std::string>{note_ended_script("note-1700000000000-1", PageNote::End::Closed, "")}));

  // The page scrolled: the field follows the panel's.
  route_world_message(
      f.app(), LABEL, HIGHLIGHTS_WORLD,
      note_message({{"action", "place"}, {"left", "0"}, {"top", "40"}, {"width", "99"}, {"height", "20"}}));
  EXPECT_EQ(view().note->place, (shell::Rect{0, 40, 99, 20}));
  route_world_message(
      f.app(), LABEL, HIGHLIGHTS_WORLD,
      note_message({{"action", "place"}, {"left", "inf"}, {"top", "0"}, {"width", "9"}, {"height", "9"}}));
  EXPECT_EQ(view().note->place, (shell::Rect{0, 40, 99, 20}));
}

TEST_F(NoteOverPage, OpensNothingForAMalformedRequest) {
  const std::vector<std::pair<std::string, QueryPairs>> cases = {
      {"no id", with(open_pairs(), "id", "")},
      {"an id the highlighter never makes", with(open_pairs(), "id", "note\");alert(1)//")},
      {"an id too long", with(open_pairs(), "id", std::string(65, '7'))},
      {"a field of another kind", with(open_pairs(), "field", "Add a note...")},
      {"no field", with(open_pairs(), "field", "")},
      {"a place that is not a number", with(open_pairs(), "left", "12px")},
      {"a place without a number", with(open_pairs(), "top", "")},
      {"a place that is no number at all", with(open_pairs(), "top", "nan")},
      {"a place beyond any screen", with(open_pairs(), "left", "1e300")},
      {"a negative size", with(open_pairs(), "height", "-1")},
      {"another action", with(open_pairs(), "action", "show")},
  };
  for (const auto& [name, pairs] : cases) {
    SCOPED_TRACE(name);
    clicked_then(pairs);
    EXPECT_FALSE(view().note.has_value());
    EXPECT_TRUE(told().empty());
    view().clicked = false;
  }
  // What is not the highlighter's does not reach it: other worlds, a private
  // tab, the page's own navigation.
  f.shell().user_clicks(LABEL);
  route_world_message(f.app(), LABEL, "otherWorld", note_message(open_pairs()));
  route_world_message(f.app(), LABEL, CSS_CAPTURE_WORLD, note_message(open_pairs()));
  EXPECT_FALSE(view().note.has_value());
  f.open_tab_view("browser-tab-private", "https://a.test/article");
  note_view_privacy(f.app(), "browser-tab-private", true);
  f.shell().user_clicks("browser-tab-private");
  route_world_message(f.app(), "browser-tab-private", HIGHLIGHTS_WORLD, note_message(open_pairs()));
  EXPECT_FALSE(f.shell().webview("browser-tab-private").note.has_value());
}

// Without a click of the user's the field neither opens nor saves, and one
// click does either once; the highlighter hears of a refused opening.
TEST_F(NoteOverPage, OnlyTheUsersClickOpensOrSavesTheField) {
  route_world_message(f.app(), LABEL, HIGHLIGHTS_WORLD, note_message(open_pairs()));
  EXPECT_FALSE(view().note.has_value());
  EXPECT_EQ(told(), (std::vector<std::string>{note_ended_script("note-1700000000000-1", PageNote::End::Closed, "")}));

  clicked_then(open_pairs());
  route_world_message(f.app(), LABEL, HIGHLIGHTS_WORLD, note_message(with(open_pairs(), "id", "note-9")));
  ASSERT_TRUE(view().note.has_value());
  EXPECT_EQ(told().size(), 2u);  // the second opening was refused, the first field stays

  view().note->text = "typed";
  route_world_message(f.app(), LABEL, HIGHLIGHTS_WORLD, note_message({{"action", "save"}}));
  EXPECT_TRUE(view().note.has_value());
  EXPECT_EQ(told().size(), 2u);
  clicked_then({{"action", "save"}});
  EXPECT_FALSE(view().note.has_value());
  EXPECT_EQ(told().back(), note_ended_script("note-1700000000000-1", PageNote::End::Saved, "typed"));
}

TEST_F(NoteOverPage, TheTypedTextReachesTheHighlighterOnlyWhenSavedAndStaysText) {
  const std::string typed = "see a/b 12/05 \"});alert(1);//</script>\u2028 sss";
  const std::string id = "note-1700000000000-1";
  struct Case {
    const char* name;
    std::function<void()> end;
    Json outcome;  // what the highlighter is handed
  };
  const std::vector<Case> cases = {
      {"Enter", [&] { f.shell().user_ends_note(LABEL, PageNote::End::Saved); }, typed},
      {"the panel's save button",
       [&] {
         clicked_then({{"action", "save"}});
       },
       typed},
      {"Escape", [&] { f.shell().user_ends_note(LABEL, PageNote::End::Escaped); }, false},
      {"the panel went",
       [&] {
         route_world_message(f.app(), LABEL, HIGHLIGHTS_WORLD, note_message({{"action", "close"}}));
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view().world_scripts.clear();
    clicked_then(open_pairs());
    ASSERT_TRUE(view().note.has_value());
    view().note->text = typed;
    c.end();
    EXPECT_FALSE(view().note.has_value());
    ASSERT_EQ(told().size(), 1u);
    const std::string script = told()[0];
    const std::string call = "window.__orviHighlightsNoteEnded && window.__orviHighlightsNoteEnded(";
    ASSERT_EQ(script.rfind(call, 0), 0u) << script;
    ASSERT_EQ(script.substr(script.size() - 2), ");") << script;
    // The arguments are JSON, written so that no parser of scripts ends the
    // text early.
    const std::string arguments = script.substr(call.size(), script.size() - call.size() - 2);
    EXPECT_EQ(arguments.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(Json::parse("[" + arguments + "]"), Json::array({id, c.outcome}));
    EXPECT_TRUE(view().scripts.empty());  // nothing in the page's own world
  }
  // A page that has gone hears nothing of its field.
  clicked_then(open_pairs());
  view().world_scripts.clear();
  ASSERT_TRUE(f.shell().load_url(LABEL, "https://a.test/next").ok());
  EXPECT_FALSE(f.shell().user_ends_note(LABEL, PageNote::End::Saved));
  EXPECT_TRUE(told().empty());
}

}  // namespace
}  // namespace orvi
