/*
 * Invokes browser-state commands on a fake app and checks three things: the reply, the record read
 * back and, in several tests, the raw bytes of browser_state.json. Most tests are tables whose
 * loop builds a new FakeApp for each case, so no case sees the state of another. A state is put in
 * place with save_state or by writing the file directly, then the command runs, then the outcome
 * is compared as JSON text. One test holds the state file's mutex from a second thread to separate
 * what a command answers from what has reached the disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <thread>

#include "browser/browser_state.h"
#include "support/fake_app.h"
#include "support/files.h"
#include "support/turkish_locale.h"

namespace orvi {
namespace {

using test::read_file;
using test::write_file;

using test::FakeApp;

// All other members keep their defaults, so an expected record made here also says that the
// command touched nothing but the bookmarks.
BrowserState with_bookmarks(std::vector<Bookmark> bookmarks) {
  BrowserState s;
  s.bookmarks = std::move(bookmarks);
  return s;
}

BrowserState with_permissions(std::map<std::string, std::map<std::string, std::string>> permissions) {
  BrowserState s;
  s.site_permissions = std::move(permissions);
  return s;
}

// Both `before` and `after` are whole records, so a command that gives the right answer but
// disturbs an unrelated member fails too. A reply is the full state after the change, not only the
// changed part.
TEST(StateCommands, ChangeTheRecordAnswerItAndWriteItBack) {
  struct Case {
    std::string name;
    BrowserState before;
    std::string command;
    Json args;
    BrowserState after;
  };
  BrowserState browsed;
  browsed.history = {"https://b/", "https://a/"};
  browsed.last_url = "https://b/";
  browsed.bookmarks = {{"A", "https://a/"}};
  browsed.site_permissions = {{"https://a", {{"camera", "allow"}}}};
  browsed.downloads = {{"f", "https://a/f", "/d/f", "finished"}};
  // Copied from the full record so that bookmarks, permissions and downloads must survive.
  // Clearing the history also has to drop `last_url`, which would otherwise still name a visited
  // page.
  BrowserState cleared = browsed;
  cleared.history.clear();
  cleared.last_url.reset();
  BrowserState no_downloads = browsed;
  no_downloads.downloads.clear();
  BrowserState tabs_saved;
  tabs_saved.saved_tabs = {{"tab-1", "One", "https://1/", true, false}, {"tab-2", "Two", "https://2/", false, true}};
  // The blanks are deliberate: the active id is stored exactly as sent, unlike themes, user agents
  // and bookmark titles, which are trimmed.
  tabs_saved.active_tab_id = " tab-2 ";
  // 65,536 bytes is the longest address the file keeps.
  const std::string longest = "https://l/" + std::string(65536 - 10, 'a');
  const std::string too_long = longest + "a";
  BrowserState long_tabs_saved;
  // The tab whose address is one byte too long keeps its id and its pinned flag but loses title
  // and address, so the active id "tab-1" still finds a tab. The second tab, exactly at the limit,
  // is kept whole.
  long_tabs_saved.saved_tabs = {{"tab-1", "New Tab", "", true, false}, {"tab-2", "Two", longest, false, true}};
  long_tabs_saved.active_tab_id = "tab-1";
  BrowserState adblock_off;
  adblock_off.adblock_enabled = false;
  BrowserState bar_on;
  bar_on.bookmarks_bar_visible = true;
  BrowserState dark;
  dark.theme = "dark";
  BrowserState agent;
  agent.user_agent = "Agent/2 (X11)";
  BrowserState blank_background;
  // An empty object is accepted and gives every member its default, whereas a tab without a title
  // is refused in the failure table further down.
  blank_background.background = DashboardBackground{};
  BrowserState set_background;
  // The second member stays empty because the arguments do not give it, and the extra member `x`
  // must leave no trace in the record.
  set_background.background = DashboardBackground{true, "", "https://c/bg.png", 3, 55.5};

  // Toggling looks for the url alone: with X, News and A stored, sending News's url under the
  // title "other" leaves X and A in their order. When no url matches, the new bookmark goes to the
  // front. In the tab cases an absent `pinned` or `muted` counts as false. For permissions,
  // "default" or a blank decision removes the kind, and an origin left without kinds goes with it;
  // any other decision text is stored as it is after trimming and lower-casing.
  const std::vector<Case> cases = {
      {"bookmark added first with trimmed title",
       with_bookmarks({{"A", "https://a/"}}),
       "toggle_bookmark",
       {{"title", "  News \n"}, {"url", "https://n/"}},
       with_bookmarks({{"News", "https://n/"}, {"A", "https://a/"}})},
      {"bookmark with the same url removed whatever the title",
       with_bookmarks({{"X", "https://x/"}, {"News", "https://n/"}, {"A", "https://a/"}}),
       "toggle_bookmark",
       {{"title", "other"}, {"url", "https://n/"}},
       with_bookmarks({{"X", "https://x/"}, {"A", "https://a/"}})},
      {"blank title gives the url",
       BrowserState{},
       "toggle_bookmark",
       {{"title", "  "}, {"url", "https://n/"}},
       with_bookmarks({{"https://n/", "https://n/"}})},
      {"url kept with its blanks",
       BrowserState{},
       "toggle_bookmark",
       {{"title", "N"}, {"url", " https://n/ "}},
       with_bookmarks({{"N", " https://n/ "}})},
      {"url matched byte for byte",
       with_bookmarks({{"N", " https://n/ "}}),
       "toggle_bookmark",
       {{"title", "N"}, {"url", "https://n/"}},
       with_bookmarks({{"N", "https://n/"}, {"N", " https://n/ "}})},
      {"blank url changes nothing",
       with_bookmarks({{"A", "https://a/"}}),
       "toggle_bookmark",
       {{"title", "T"}, {"url", " \t"}},
       with_bookmarks({{"A", "https://a/"}})},
      {"only the first of two equal urls removed",
       with_bookmarks({{"1", "https://d/"}, {"2", "https://d/"}}),
       "toggle_bookmark",
       {{"title", ""}, {"url", "https://d/"}},
       with_bookmarks({{"2", "https://d/"}})},
      {"clear history", browsed, "clear_history", Json::object(), cleared},
      {"clear downloads", browsed, "clear_downloads", Json::object(), no_downloads},
      {"tabs saved with five members, active id unchanged",
       BrowserState{},
       "save_tabs_state",
       {{"tabs",
         {{{"id", "tab-1"},
           {"title", "One"},
           {"url", "https://1/"},
           {"pinned", true},
           {"isViewingPage", true},
           {"isPrivate", false},
           {"zoom", 1.5}},
          {{"id", "tab-2"}, {"title", "Two"}, {"url", "https://2/"}, {"muted", true}}}},
        {"activeTabId", " tab-2 "}},
       tabs_saved},
      {"a tab at an address too long to keep saved as a new tab",
       BrowserState{},
       "save_tabs_state",
       {{"tabs",
         {{{"id", "tab-1"}, {"title", "Huge"}, {"url", too_long}, {"pinned", true}},
          {{"id", "tab-2"}, {"title", "Two"}, {"url", longest}, {"muted", true}}}},
        {"activeTabId", "tab-1"}},
       long_tabs_saved},
      {"empty tabs and no active id", tabs_saved, "save_tabs_state", {{"tabs", Json::array()}}, BrowserState{}},
      {"null active id",
       tabs_saved,
       "save_tabs_state",
       {{"tabs", Json::array()}, {"activeTabId", nullptr}},
       BrowserState{}},
      {"adblock off", BrowserState{}, "set_adblock_enabled", {{"enabled", false}}, adblock_off},
      {"bookmarks bar on", BrowserState{}, "set_bookmarks_bar", {{"visible", true}}, bar_on},
      {"theme trimmed", BrowserState{}, "set_theme", {{"theme", " \tdark  "}}, dark},
      {"blank theme stores null", dark, "set_theme", {{"theme", "   "}}, BrowserState{}},
      {"user agent trimmed", BrowserState{}, "set_user_agent", {{"userAgent", "  Agent/2 (X11)\n"}}, agent},
      {"empty user agent stores null", agent, "set_user_agent", {{"userAgent", ""}}, BrowserState{}},
      {"empty background object", BrowserState{}, "set_background", {{"background", Json::object()}}, blank_background},
      {"background read, other members ignored",
       BrowserState{},
       "set_background",
       {{"background",
         {{"enabled", true}, {"custom_url", "https://c/bg.png"}, {"blur", 3}, {"opacity", 55.5}, {"x", 1}}}},
       set_background},
      {"permission stored trimmed, kind and decision lower-cased",
       BrowserState{},
       "set_site_permission",
       {{"origin", "  https://Example.COM "}, {"kind", " Camera "}, {"decision", "ALLOW"}},
       with_permissions({{"https://Example.COM", {{"camera", "allow"}}}})},
      {"permission replaced",
       with_permissions({{"https://a", {{"camera", "allow"}}}}),
       "set_site_permission",
       {{"origin", "https://a"}, {"kind", "camera"}, {"decision", "Block"}},
       with_permissions({{"https://a", {{"camera", "block"}}}})},
      {"other decision text stored",
       BrowserState{},
       "set_site_permission",
       {{"origin", "https://a"}, {"kind", "geolocation"}, {"decision", " Later "}},
       with_permissions({{"https://a", {{"geolocation", "later"}}}})},
      {"default removes the kind",
       with_permissions({{"https://a", {{"camera", "allow"}, {"microphone", "ask"}}}}),
       "set_site_permission",
       {{"origin", "https://a"}, {"kind", "CAMERA"}, {"decision", "Default"}},
       with_permissions({{"https://a", {{"microphone", "ask"}}}})},
      {"blank decision removes the last kind and the origin",
       with_permissions({{"https://a", {{"camera", "allow"}}}, {"https://b", {{"camera", "block"}}}}),
       "set_site_permission",
       {{"origin", "https://a"}, {"kind", "camera"}, {"decision", " "}},
       with_permissions({{"https://b", {{"camera", "block"}}}})},
      {"removing an absent kind changes nothing",
       with_permissions({{"https://a", {{"camera", "allow"}}}}),
       "set_site_permission",
       {{"origin", "https://a"}, {"kind", "microphone"}, {"decision", "default"}},
       with_permissions({{"https://a", {{"camera", "allow"}}}})},
      {"blank origin changes nothing",
       BrowserState{},
       "set_site_permission",
       {{"origin", "  "}, {"kind", "camera"}, {"decision", "allow"}},
       BrowserState{}},
      {"blank kind changes nothing",
       BrowserState{},
       "set_site_permission",
       {{"origin", "https://a"}, {"kind", ""}, {"decision", "allow"}},
       BrowserState{}},
  };
  for (const auto& c : cases) {
    FakeApp f;
    // Stored before the command runs, so the command has to start from this record and not from
    // the defaults.
    save_state(f.app(), c.before);
    auto reply = f.invoke(c.command, c.args);
    ASSERT_TRUE(reply.ok()) << c.name << ": " << reply.error();
    // Comparing the JSON text also checks the order of lists, which matters for bookmarks, where
    // the newest comes first.
    EXPECT_EQ(reply->dump(), to_json(c.after).dump()) << c.name;
    // A command could answer correctly and still not record the change, so the state is loaded
    // again independently of the reply.
    EXPECT_EQ(to_json(load_state(f.app())).dump(), to_json(c.after).dump()) << c.name << " (file)";
  }
}

// `levels` arrays, one inside the other, around a number; built without
// recursion, as a page could send it.
Json nested(std::size_t levels) {
  Json value = 1;
  for (std::size_t i = 0; i < levels; ++i) {
    // Each level is moved into the next, since copying would walk the whole inner chain on every
    // pass. nested(2) goes from 1 to [1] to [[1]].
    Json outer = Json::array();
    outer.push_back(std::move(value));
    value = std::move(outer);
  }
  return value;
}

// The refusal has to come while the arguments are read, before a value reaches the state or the
// engine. The depth cases put the nesting inside an object and inside a list, and the number cases
// cover both infinities and NaN. browser_zoom is here because the same rule holds for a plain
// number argument.
TEST(StateCommands, ValuesNoReaderOrWriterCouldHandleAreRefusedAsArguments) {
  struct Case {
    std::string command;
    Json args;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"set_background",
       {{"background", {{"enabled", true}, {"custom_url", nested(30000)}}}},
       "invalid args `background` for command `set_background`: recursion limit exceeded"},
      {"save_tabs_state",
       {{"tabs", Json::array({nested(30000)})}},
       "invalid args `tabs` for command `save_tabs_state`: recursion limit exceeded"},
      // No JSON text gives one, but a value made in code can hold it, and a
      // JSON writer writes it as null.
      {"set_background",
       {{"background", {{"enabled", true}, {"blur", INFINITY}}}},
       "invalid args `background` for command `set_background`: number out of range"},
      {"set_background",
       {{"background", {{"enabled", true}, {"opacity", NAN}}}},
       "invalid args `background` for command `set_background`: number out of range"},
      {"browser_zoom",
       {{"factor", -INFINITY}},
       "invalid args `factor` for command `browser_zoom`: number out of range"},
  };
  for (const auto& c : cases) {
    FakeApp f;
    auto reply = f.invoke(c.command, c.args);
    ASSERT_FALSE(reply.ok()) << c.failure;
    EXPECT_EQ(reply.error(), c.failure);
    // Nothing was saved beforehand, so a file at this path could only come from the refused
    // command.
    EXPECT_FALSE(std::filesystem::exists(f.data_dir() / "browser_state.json")) << c.failure;
  }
}

// Turkish rules lower-case "I" to a dotless letter, so a locale-dependent conversion would turn
// "GEOLOCATION" into a key that differs from "geolocation", and a later lookup of the permission
// would miss it.
TEST(StateCommands, KindsAndDecisionsAreLowerCasedAlikeUnderEveryLocale) {
  const test::TurkishLocale turkish;
  // If the locale is not in force, the rest would pass without testing anything, so the test stops
  // here.
  ASSERT_TRUE(turkish.active());
  FakeApp f;
  ASSERT_TRUE(
      f.invoke("set_site_permission", {{"origin", "https://a"}, {"kind", "GEOLOCATION"}, {"decision", "BLOCK"}}).ok());
  EXPECT_EQ(load_state(f.app()).site_permissions,
            with_permissions({{"https://a", {{"geolocation", "block"}}}}).site_permissions);
}

TEST(StateCommands, ACommandThatChangesNothingStillReplacesAnUnreadableFile) {
  FakeApp f;
  const auto file = f.data_dir() / "browser_state.json";
  write_file(file, R"({"history":[],"theme":["lost"]})");  // unreadable: a list for a text
  // A blank url makes the toggle a no-op, so any change in the file comes from the write that
  // follows the command and not from a new bookmark.
  auto reply = f.invoke("toggle_bookmark", {{"title", "T"}, {"url", ""}});
  ASSERT_TRUE(reply.ok());
  // The file is indented by two spaces while replies are compared in compact form, so this pins
  // the layout on disk as well as the content.
  EXPECT_EQ(read_file(file), to_json(BrowserState{}).dump(2));
}

// Reading the state filters entries such as "about:blank" out of the reply, but a read must not
// write: the file keeps its bytes, the filtered entry included.
TEST(StateCommands, GetBrowserStateLeavesNoiseInTheFile) {
  FakeApp f;
  const auto file = f.data_dir() / "browser_state.json";
  const std::string content = R"({"history":["https://a/","about:blank"]})";
  write_file(file, content);
  auto reply = f.invoke("get_browser_state");
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ((*reply)["history"], Json::array({"https://a/"}));
  EXPECT_EQ(read_file(file), content);
}

// The second thread plays the slow disk by holding the state file's mutex. With it held, the
// command must return and load_state must already show the new tabs; the file itself is checked
// only after the mutex is free and the pending writes are done.
TEST(StateCommands, SavedTabsAreSeenAtOnceWhileTheDiskIsBusyAndWrittenAfter) {
  FakeApp f;
  const auto file = f.data_dir() / "browser_state.json";
  save_state(f.app(), BrowserState{});
  // A write under way on a slow disk, until the command has returned or ten
  // seconds have passed.
  std::promise<void> held, returned;
  bool disk_gave_up = false;
  std::thread disk([&f, &held, &disk_gave_up, answered = returned.get_future()] {
    const std::lock_guard lock(f.browser().state_file_mutex);
    held.set_value();
    // The limit keeps a command that does wait for the mutex from blocking for good: after ten
    // seconds the thread lets go, the command goes on, and the flag fails the test.
    disk_gave_up = answered.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
  });
  // Without this wait the command could run before the mutex is taken, and the test would pass
  // without proving anything.
  held.get_future().wait();
  auto reply = f.invoke("save_tabs_state", {{"tabs", {{{"id", "tab-1"}, {"title", "T"}, {"url", "https://t/"}}}},
                                            {"activeTabId", "tab-1"}});
  // Loaded before `returned` is set, so the mutex is still held and the tabs cannot have come from
  // a finished write.
  const auto seen = load_state(f.app());
  returned.set_value();
  // The join comes before any assertion that can leave the test, because destroying a thread that
  // is still joinable ends the program. It also makes reading `disk_gave_up` free of a race.
  disk.join();
  EXPECT_FALSE(disk_gave_up) << "the command waited for the disk";
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ((*reply)["saved_tabs"][0]["url"], "https://t/");
  ASSERT_EQ(seen.saved_tabs.size(), 1u);
  EXPECT_EQ(seen.active_tab_id, "tab-1");

  finish_state_writes(f.app());
  // The file is parsed directly, since load_state has just shown that it can answer with changes
  // not yet on the disk.
  const auto written = parse_state(read_file(file));
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(to_json(*written).dump(), to_json(seen).dump());
}

// An argument that cannot be read refuses the whole command: a list with one good tab and one
// without a title stores neither. The exact failure texts are part of what is tested.
TEST(StateCommands, ArgumentFailuresLeaveTheFileAlone) {
  struct Case {
    std::string command;
    Json args;
    std::string failure;
  };
  // Close neighbours of accepted input are here on purpose. A null active id is accepted but a
  // number is not; a blank theme clears the theme but null is refused; an empty background object
  // is accepted but null is not. The user agent cases carry no argument prefix, because their text
  // is a readable string and only its content is refused.
  const std::vector<Case> cases = {
      {"save_tabs_state",
       {{"tabs", {{{"id", "tab-1"}, {"title", "T"}, {"url", "https://t/"}}, {{"id", "tab-2"}, {"url", "https://u/"}}}}},
       "invalid args `tabs` for command `save_tabs_state`: missing field `title`"},
      {"save_tabs_state",
       {{"tabs", {{{"id", "tab-1"}, {"title", "T"}, {"url", "https://t/"}, {"pinned", "yes"}}}}},
       "invalid args `tabs` for command `save_tabs_state`: invalid type: string \"yes\", expected a boolean"},
      {"save_tabs_state",
       {{"tabs", {3}}},
       "invalid args `tabs` for command `save_tabs_state`: invalid type: integer `3`, expected struct SavedTab"},
      {"save_tabs_state",
       {{"tabs", Json::object()}},
       "invalid args `tabs` for command `save_tabs_state`: invalid type: map, expected a sequence"},
      {"save_tabs_state",
       {{"tabs", Json::array()}, {"activeTabId", 2}},
       "invalid args `activeTabId` for command `save_tabs_state`: invalid type: integer `2`, expected a string"},
      {"set_background",
       {{"background", nullptr}},
       "invalid args `background` for command `set_background`: invalid type: null, expected struct "
       "DashboardBackground"},
      {"set_background",
       {{"background", {{"blur", "3"}}}},
       "invalid args `background` for command `set_background`: invalid type: string \"3\", expected f64"},
      {"set_background", Json::object(),
       "invalid args `background` for command `set_background`: command set_background missing required key "
       "background"},
      {"toggle_bookmark",
       {{"url", "https://a/"}},
       "invalid args `title` for command `toggle_bookmark`: command toggle_bookmark missing required key title"},
      {"set_theme",
       {{"theme", nullptr}},
       "invalid args `theme` for command `set_theme`: invalid type: null, expected a string"},
      {"set_site_permission",
       {{"origin", "https://a"}, {"kind", "camera"}},
       "invalid args `decision` for command `set_site_permission`: command set_site_permission missing required key "
       "decision"},
      // Agents the engine would refuse, after trimming.
      {"set_user_agent",
       {{"userAgent", "Agent/2\r\nX-Extra: 1"}},
       "Invalid User-Agent: line breaks and control characters are not allowed"},
      {"set_user_agent", {{"userAgent", " Agent/2 (X11 "}}, "Invalid User-Agent: a \"(\" is not closed"},
  };
  for (const auto& c : cases) {
    FakeApp f;
    // Filled with a tab and a background, so that a command that reset or partly applied its
    // change before failing would alter the content.
    BrowserState before;
    before.saved_tabs = {{"tab-9", "Kept", "https://k/", false, false}};
    before.background = DashboardBackground{true, "p", "https://c/", 1, 2};
    save_state(f.app(), before);
    const auto file = f.data_dir() / "browser_state.json";
    const auto content = read_file(file);
    // The time of the last write also catches a rewrite with identical bytes, which comparing the
    // content alone would miss.
    const auto written = std::filesystem::last_write_time(file);
    auto reply = f.invoke(c.command, c.args);
    ASSERT_FALSE(reply.ok()) << c.command << " " << c.args.dump();
    EXPECT_EQ(reply.error(), c.failure);
    EXPECT_EQ(read_file(file), content);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
  }
}

}  // namespace
}  // namespace orvi
