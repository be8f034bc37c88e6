/*
 * Pins down what loading the browser state makes of the file's content. Each test writes
 * browser_state.json into a fake app's data folder, or leaves it out, calls load_state and
 * compares the record in its JSON form. The rule throughout is all or nothing: text that breaks
 * the format anywhere gives the complete default record, never the readable part of it. A file
 * that does read is then tidied in memory, with noise and overlong addresses dropped. The file on
 * disk stays as it was.
 */
#include <gtest/gtest.h>

#include "browser/browser_state.h"
#include "support/fake_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using test::read_file;
using test::write_file;

using test::FakeApp;

// The default record in reply form, written out rather than taken from the
// code under test.
const std::string DEFAULTS =
    R"({"last_url":null,"history":[],"bookmarks":[],"downloads":[],"user_agent":null,"saved_tabs":[],)"
    R"("active_tab_id":null,"adblock_enabled":true,"bookmarks_bar_visible":false,"theme":null,"background":null,)"
    R"("cached_css_domains":[],"cached_sites":{},"site_permissions":{},"highlight_enabled":true,)"
    R"("highlight_default_color":"yellow","highlight_auto_summarize":false})";

// The default record with some members replaced, in reply form.
std::string record_with(const Json& members) {
  // Starts from the full default text so a case need name only what differs. Assigning through
  // at() leaves each key in its place, which matters because the results are compared as text. A
  // member name that DEFAULTS does not have throws, so a misspelt case cannot pass quietly.
  Json expected = Json::parse(DEFAULTS);
  for (const auto& [key, value] : members.items()) expected.at(key) = value;
  return expected.dump();
}

TEST(BrowserStateRead, NoFileGivesTheDefaultRecord) {
  FakeApp f;
  const auto state = load_state(f.app());
  // Comparing the dumped text checks the order of the members and the form of the numbers as well
  // as their values.
  EXPECT_EQ(to_json(state).dump(), DEFAULTS);
  EXPECT_TRUE(state.adblock_enabled);
  EXPECT_TRUE(state.highlight_enabled);
  EXPECT_EQ(state.highlight_default_color, "yellow");
  // Loading must not create the file; that is left to the first write.
  EXPECT_FALSE(std::filesystem::exists(f.data_dir() / "browser_state.json"));
}

// Members missing at the top level take their defaults, history included, and unknown ones are
// skipped. Inside a bookmark, download, saved tab or site summary a missing required member
// refuses the whole file, though a tab may leave out pinned and muted. A background fills whatever
// it lacks with false, empty text or 0.0. Null is accepted only for the members whose default is
// null, so "bookmarks":null gives the defaults.
TEST(BrowserStateRead, FileContentReadsAsRecordOrDefaults) {
  // Repeated keys are judged by where they stand. In a record with fixed members, such as the top
  // level, a bookmark or the background, a repeat refuses the file, even for an unknown top-level
  // key. In the maps keyed by domain, origin or permission kind the later entry wins, so "ask"
  // followed by "allow" reads as "allow".
  struct Case {
    std::string name;
    // Written to disk byte for byte, so cases can hold broken UTF-8, cut-off text and byte-order
    // marks. One mark at the very start is skipped; a second one, or one after white space,
    // refuses the file. Broken UTF-8 refuses it even inside a member that would be skipped.
    std::string content;
    // Shows the tidied record, not an echo of the content. A background blur of 3 comes back as
    // 3.0 and an opacity of -0.5e1 as -5.0, because both are floating-point. The counts are
    // unsigned 64-bit whole numbers: 18446744073709551615 is kept, while one more, -1 and 1.0
    // refuse the file.
    std::string expected;  // reply form
  };
  // Serves as the second entry for a repeated domain. Its counts run from 1 to 4 while the first
  // entry has 9 throughout, so the result shows which one won.
  const std::string summary = R"({"css_count":1,"js_count":2,"asset_count":3,"total_bytes":4})";
  // 65,536 bytes is the longest address the file keeps.
  const std::string longest = "https://l/" + std::string(65536 - 10, 'a');
  const std::string too_long = longest + "a";
  // Every failing case also sets a member a lenient reader would keep.
  const std::vector<Case> cases = {
      {"only an empty history", R"({"history":[]})", DEFAULTS},
      {"history, theme and an extra object",
       R"({"history":["https://a.example/"],"theme":"dark","extra":{"x":[1,{"y":null}],"x":2}})",
       record_with({{"history", {"https://a.example/"}}, {"theme", "dark"}})},
      {"white space around the object", " \n\t{\"history\":[],\"theme\":\"dark\"}\r\n ",
       record_with({{"theme", "dark"}})},
      {"nulls where allowed",
       R"({"history":[],"last_url":null,"user_agent":null,"active_tab_id":null,"theme":null,"background":null})",
       DEFAULTS},
      {"missing history", R"({"theme":"dark","bookmarks":[]})", record_with({{"theme", "dark"}})},
      {"history in other case, skipped", R"({"History":["https://a/"],"theme":"dark"})",
       record_with({{"theme", "dark"}})},
      {"repeated top-level key", R"({"history":[],"theme":"dark","theme":"light"})", DEFAULTS},
      {"repeated unknown top-level key", R"({"history":[],"theme":"dark","x":1,"x":1})", DEFAULTS},
      {"repeated key in a bookmark",
       R"({"history":[],"theme":"dark","bookmarks":[{"title":"a","url":"https://a/","url":"https://b/"}]})", DEFAULTS},
      {"repeated key in the background", R"({"history":[],"theme":"dark","background":{"blur":1,"blur":2}})", DEFAULTS},
      {"repeated domain in cached sites: later wins",
       R"({"history":[],"cached_sites":{"a.com":{"css_count":9,"js_count":9,"asset_count":9,"total_bytes":9},"a.com":)" +
           summary + "}}",
       record_with({{"cached_sites", {{"a.com", Json::parse(summary)}}}})},
      {"repeated origin and kind in permissions: later wins",
       R"({"history":[],"site_permissions":{"https://a":{"camera":"block"},"https://a":{"camera":"ask","camera":"allow"}}})",
       record_with({{"site_permissions", {{"https://a", {{"camera", "allow"}}}}}})},
      {"wrong type deep inside permissions",
       R"({"history":[],"theme":"dark","site_permissions":{"https://a":{"camera":1}}})", DEFAULTS},
      {"history element a number", R"({"history":["https://a/",7],"theme":"dark"})", DEFAULTS},
      {"bookmark without url", R"({"history":[],"theme":"dark","bookmarks":[{"title":"a"}]})", DEFAULTS},
      {"download without status",
       R"({"history":[],"theme":"dark","downloads":[{"filename":"f","url":"u","path":"p"}]})", DEFAULTS},
      {"saved tab without id", R"({"history":[],"theme":"dark","saved_tabs":[{"title":"t","url":"u"}]})", DEFAULTS},
      {"summary without total_bytes",
       R"({"history":[],"theme":"dark","cached_sites":{"a":{"css_count":1,"js_count":2,"asset_count":3}}})", DEFAULTS},
      {"count 1.0",
       R"({"history":[],"theme":"dark","cached_sites":{"a":{"css_count":1.0,"js_count":2,"asset_count":3,"total_bytes":4}}})",
       DEFAULTS},
      {"count -1",
       R"({"history":[],"theme":"dark","cached_sites":{"a":{"css_count":-1,"js_count":2,"asset_count":3,"total_bytes":4}}})",
       DEFAULTS},
      {"count past 64 bits",
       R"({"history":[],"theme":"dark","cached_sites":{"a":{"css_count":1,"js_count":2,"asset_count":3,"total_bytes":18446744073709551616}}})",
       DEFAULTS},
      {"largest 64-bit count",
       R"({"history":[],"cached_sites":{"a":{"css_count":0,"js_count":0,"asset_count":0,"total_bytes":18446744073709551615}}})",
       record_with(
           {{"cached_sites",
             {{"a",
               {{"css_count", 0}, {"js_count", 0}, {"asset_count", 0}, {"total_bytes", 18446744073709551615ULL}}}}}})},
      {"highlight colour null", R"({"history":[],"theme":"dark","highlight_default_color":null})", DEFAULTS},
      {"bookmarks null", R"({"history":[],"theme":"dark","bookmarks":null})", DEFAULTS},
      {"boolean given as 1", R"({"history":[],"theme":"dark","adblock_enabled":1})", DEFAULTS},
      {"background with only enabled", R"({"history":[],"background":{"enabled":true}})",
       record_with(
           {{"background", {{"enabled", true}, {"preset", ""}, {"custom_url", ""}, {"blur", 0.0}, {"opacity", 0.0}}}})},
      {"background numbers of any form, other keys skipped",
       R"({"history":[],"background":{"blur":3,"opacity":-0.5e1,"tint":"red","custom_url":"https://c/i.png"}})",
       record_with({{"background",
                     {{"enabled", false},
                      {"preset", ""},
                      {"custom_url", "https://c/i.png"},
                      {"blur", 3.0},
                      {"opacity", -5.0}}}})},
      {"background blur as text", R"({"history":[],"theme":"dark","background":{"blur":"3"}})", DEFAULTS},
      {"saved tab with the chrome's extra members",
       R"({"history":[],"saved_tabs":[{"id":"tab-1","title":"T","url":"https://t/","isViewingPage":true,"zoom":1.5}]})",
       record_with(
           {{"saved_tabs",
             {{{"id", "tab-1"}, {"title", "T"}, {"url", "https://t/"}, {"pinned", false}, {"muted", false}}}}})},
      {"noise addresses left out of history",
       R"({"history":["https://a/","about:blank","https://b/","redevazezir://shortcut?key=t","  ","https://c/"],"last_url":"about:blank"})",
       record_with({{"history", {"https://a/", "https://b/", "https://c/"}}, {"last_url", nullptr}})},
      {"addresses too long to keep left out, their tabs read as new tabs",
       Json{{"history", {too_long, "https://a/", longest}},
            {"last_url", too_long},
            {"saved_tabs",
             {{{"id", "tab-1"}, {"title", "Huge"}, {"url", too_long}, {"pinned", true}},
              {{"id", "tab-2"}, {"title", "T"}, {"url", longest}}}}}
           .dump(),
       record_with({{"history", {"https://a/", longest}},
                    {"last_url", nullptr},
                    {"saved_tabs",
                     {{{"id", "tab-1"}, {"title", "New Tab"}, {"url", ""}, {"pinned", true}, {"muted", false}},
                      {{"id", "tab-2"}, {"title", "T"}, {"url", longest}, {"pinned", false}, {"muted", false}}}}})},
      {"ordinary last address kept", R"({"history":[],"last_url":"https://a/"})",
       record_with({{"last_url", "https://a/"}})},
      {"empty file", "", DEFAULTS},
      {"white space only", " \n ", DEFAULTS},
      {"a number", "42", DEFAULTS},
      {"a string", R"("history")", DEFAULTS},
      {"an array", R"([[],"dark"])", DEFAULTS},
      {"text after the object", R"({"history":[],"theme":"dark"} x)", DEFAULTS},
      {"a second object after the first", R"({"history":[],"theme":"dark"}{})", DEFAULTS},
      {"truncated", R"({"history":[],"theme":"da)", DEFAULTS},
      {"invalid UTF-8 in a value", "{\"history\":[\"https://a/\xff\"],\"theme\":\"dark\"}", DEFAULTS},
      {"invalid UTF-8 in a skipped member", "{\"history\":[],\"theme\":\"dark\",\"x\":\"\xc3\"}", DEFAULTS},
      {"lone surrogate escape", R"({"history":["\ud800"],"theme":"dark"})", DEFAULTS},
      {"byte-order mark", "\xEF\xBB\xBF{\"history\":[],\"theme\":\"dark\"}", record_with({{"theme", "dark"}})},
      {"byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF{\"history\":[],\"theme\":\"dark\"}", DEFAULTS},
      {"byte-order mark after white space", " \xEF\xBB\xBF{\"history\":[],\"theme\":\"dark\"}", DEFAULTS},
      {"comment", "{\"history\":[],\"theme\":\"dark\"} // saved", DEFAULTS},
      {"escapes decoded", R"({"history":[],"theme":"d\u00e9j\u00e0 \"vu\"\n"})",
       record_with({{"theme", "d\u00e9j\u00e0 \"vu\"\n"}})},
  };
  for (const auto& c : cases) {
    // A new app and data folder for each case, so nothing remembered from one file can answer for
    // the next.
    FakeApp f;
    write_file(f.data_dir() / "browser_state.json", c.content);
    EXPECT_EQ(to_json(load_state(f.app())).dump(), c.expected) << c.name;
  }
}

TEST(BrowserStateRead, EveryMemberButHistoryIsRead) {
  FakeApp f;
  BrowserState populated;
  populated.theme = "dark";
  populated.bookmarks.push_back({"A", "https://a/"});
  populated.adblock_enabled = false;
  Json file = to_json(populated);
  // The default history is empty too, so leaving the key out must give back the same record, with
  // the other members read as usual. A reader that insisted on history would return the defaults
  // and lose the theme and the bookmark.
  file.erase("history");
  write_file(f.data_dir() / "browser_state.json", file.dump(2));
  EXPECT_EQ(to_json(load_state(f.app())).dump(), to_json(populated).dump());
}

TEST(BrowserStateRead, ReadingNeverWritesTheCleanedRecord) {
  FakeApp f;
  // Both members hold an address the reader drops, so the record in memory differs from the file.
  // A load that saved its tidied result would change the text compared at the end.
  const std::string content = R"({"history":["about:blank","https://a/"],"last_url":"about:blank"})";
  write_file(f.data_dir() / "browser_state.json", content);
  EXPECT_EQ(load_state(f.app()).history, std::vector<std::string>{"https://a/"});
  EXPECT_EQ(read_file(f.data_dir() / "browser_state.json"), content);
}

}  // namespace
}  // namespace orvi
