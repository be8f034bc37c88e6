/*
 * Pins the application menu entry by entry and checks what choosing an item sends to the chrome.
 * Menus are flattened into text lines, so that a whole submenu can be compared, order included, in
 * one expectation. The forwarding tests run setup_application first, then choose items by id on
 * the fake shell and read the events that come out. Those events pile up in the shell, so they are
 * cleared before each choice that is to be judged alone.
 */
#include <gtest/gtest.h>

#include "app/application_menu.h"
#include "app/setup.h"
#include "support/fake_app.h"

namespace orvi {
namespace {

using shell::MenuEntry;
using shell::StandardAction;
using test::FakeApp;

// One line per entry: "id|label|accelerator" for custom items, followed by
// "|shown KEY" for each platform key and "|unlisted KEY" for each key the
// menu does not show; "<role>" for standard ones, "--" for separators.
std::string describe(const MenuEntry& entry) {
  // Each kind has its own form, so an entry of the wrong kind cannot match an expected line.
  switch (entry.kind) {
    case MenuEntry::Kind::Separator:
      return "--";
    case MenuEntry::Kind::Standard:
      return "<" + std::to_string(static_cast<int>(entry.action)) + ">";
    case MenuEntry::Kind::Custom: {
      // An item without an accelerator ends in a bare bar, as in "pip|Picture-in-Picture|", so one
      // that gains a key by mistake shows up as a difference.
      std::string line = entry.id + "|" + entry.label + "|" + entry.accelerator;
      for (const auto& key : entry.platform_accelerators) line += "|shown " + key;
      for (const auto& key : entry.unlisted_accelerators) line += "|unlisted " + key;
      return line;
    }
  }
  // Reached only if the kind is none of the three values above; without it the function could end
  // without returning a string.
  return "";
}

std::string role(StandardAction action) { return describe(MenuEntry::standard(action)); }

TEST(ApplicationMenu, HasTheEightSubmenusWithEveryEntryInOrder) {
  using enum StandardAction;
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"Orvi Browser",
       {role(About), "--", role(Services), "--", role(Hide), role(HideOthers), role(ShowAll), "--", role(Quit)}},
      {"File",
       {"new_tab|New Tab|CmdOrCtrl+T", "new_private_tab|New Private Tab|CmdOrCtrl+Shift+N",
        "reopen_closed_tab|Reopen Closed Tab|CmdOrCtrl+Shift+T", "open_location|Open Location...|CmdOrCtrl+L",
        "close_tab|Close Tab|CmdOrCtrl+W", "--", "print|Print...|CmdOrCtrl+P"}},
      {"Edit",
       {role(Undo), role(Redo), "--", role(Cut), role(Copy), role(Paste), role(SelectAll), "--",
        "copy_url|Copy Current URL|CmdOrCtrl+Shift+C", "find|Find...|CmdOrCtrl+F"}},
      {"View",
       {"reload|Reload Page|CmdOrCtrl+R|unlisted F5", "stop_loading|Stop Loading|", "--",
        "reader_view|Reader View|CmdOrCtrl+Shift+R", "pip|Picture-in-Picture|",
        "toggle_bookmarks_bar|Toggle Bookmarks Bar|CmdOrCtrl+Shift+B", "toggle_side_menu|Toggle Options Menu|", "--",
        "zoom_in|Zoom In|CmdOrCtrl+=", "zoom_out|Zoom Out|CmdOrCtrl+-", "zoom_reset|Actual Size|CmdOrCtrl+0", "--",
        "devtools|Developer Tools|Alt+CmdOrCtrl+I|unlisted F12"}},
      {"History",
       {"nav_back|Back|CmdOrCtrl+[|shown Alt+Left", "nav_forward|Forward|CmdOrCtrl+]|shown Alt+Right", "nav_home|Home|",
        "--", "show_history|Show History|CmdOrCtrl+H", "show_downloads|Show Downloads|CmdOrCtrl+J"}},
      {"Bookmarks",
       {"toggle_bookmark|Bookmark This Page|CmdOrCtrl+D", "--", "show_bookmarks|Show Bookmarks|",
        "show_highlights|Show Highlights|"}},
      {"Tools",
       {"cache_site|Cache Site (CSS, JS & Assets)|", "remove_site_cache|Remove Site Cache|", "--",
        "user_agent|User-Agent Settings...|", "open_external|Open in System Browser|"}},
      {"Window",
       {role(Minimize), role(Maximize), "--", "prev_tab|Select Previous Tab|Alt+CmdOrCtrl+Left|unlisted Ctrl+Shift+Tab",
        "next_tab|Select Next Tab|Alt+CmdOrCtrl+Right|unlisted Ctrl+Tab", "--", role(CloseWindow)}},
  };
  const auto menu = application_menu();
  // The test must stop here on a mismatch, because the loop below indexes the expected list by the
  // menu's own positions.
  ASSERT_EQ(menu.size(), expected.size());
  std::size_t entries = 0;
  for (std::size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(menu[i].title, expected[i].first);
    std::vector<std::string> lines;
    for (const auto& entry : menu[i].entries) lines.push_back(describe(entry));
    EXPECT_EQ(lines, expected[i].second) << menu[i].title;
    entries += lines.size();
  }
  // Separators count as entries: 9 + 7 + 10 + 13 + 6 + 4 + 5 + 7 = 61 over the eight submenus.
  EXPECT_EQ(entries, 61u);
}

TEST(ApplicationMenu, IsSetOnceBeforeTheWindowAndAFailureStopsTheSetup) {
  FakeApp f;
  ASSERT_TRUE(setup_application(f.app()).ok());
  EXPECT_EQ(f.shell().menu_sets, 1);
  EXPECT_EQ(f.shell().menu, application_menu());

  FakeApp failing;
  // The failure is registered under the name of the shell call and has to be in place before the
  // setup runs. Its text comes back unchanged as the error.
  failing.shell().failures["set_application_menu"] = "no menu";
  auto failed = setup_application(failing.app());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "no menu");
  // No window exists after the failure, which shows that the menu is set before the window is
  // opened.
  EXPECT_TRUE(failing.shell().windows.empty());
}

TEST(MenuForwarding, EachCustomItemReachesTheChromeOnceAsItsKeyOrAsANamedAction) {
  FakeApp f;
  ASSERT_TRUE(setup_application(f.app()).ok());
  // A shortcut carries the item's main accelerator with Cmd or Ctrl left out: Alt+CmdOrCtrl+Left
  // becomes alt true and "arrowleft". For nav_back that is "[", not the Alt+Left also shown.
  // Having an accelerator does not make an item a shortcut: toggle_bookmark and devtools have one
  // and are still sent as named actions.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"find", R"(browser-shortcut {"alt":false,"key":"f","shift":false})"},
      {"new_private_tab", R"(browser-shortcut {"alt":false,"key":"n","shift":true})"},
      {"zoom_in", R"(browser-shortcut {"alt":false,"key":"=","shift":false})"},
      {"nav_back", R"(browser-shortcut {"alt":false,"key":"[","shift":false})"},
      {"prev_tab", R"(browser-shortcut {"alt":true,"key":"arrowleft","shift":false})"},
      {"next_tab", R"(browser-shortcut {"alt":true,"key":"arrowright","shift":false})"},
      {"toggle_bookmark", R"(browser-menu-action "toggle_bookmark")"},
      {"devtools", R"(browser-menu-action "devtools")"},
      {"open_external", R"(browser-menu-action "open_external")"},
  };
  for (const auto& [id, line] : cases) {
    // Without this the comparison below would also see the events of the earlier cases.
    f.shell().events.clear();
    f.shell().choose_menu_item(id);
    EXPECT_EQ(f.shell().event_lines(), std::vector<std::string>{line}) << id;
  }

  // Every custom item of the menu sends exactly one event; other ids none.
  int shortcuts = 0;
  int actions = 0;
  for (const auto& submenu : application_menu()) {
    for (const auto& entry : submenu.entries) {
      if (entry.kind != MenuEntry::Kind::Custom) continue;
      f.shell().events.clear();
      f.shell().choose_menu_item(entry.id);
      // The test has to stop if nothing was sent, since the first event is read right after.
      // Whatever is not a browser-shortcut is counted as an action.
      ASSERT_EQ(f.shell().events.size(), 1u) << entry.id;
      (f.shell().events[0].name == "browser-shortcut" ? shortcuts : actions)++;
    }
  }
  // The two counts add up to the 32 custom items: 61 entries less 14 separators and 15 standard
  // ones. An item that moves from one way of sending to the other changes both numbers.
  EXPECT_EQ(shortcuts, 20);
  EXPECT_EQ(actions, 12);
  f.shell().events.clear();
  // Ids are matched exactly, so another letter case or a trailing space finds nothing. The last
  // two look like standard entries, which are not forwarded.
  for (const std::string id : {"Find", "NEW_TAB", "find ", "", "about", "quit"}) f.shell().choose_menu_item(id);
  EXPECT_TRUE(f.shell().events.empty());
}

}  // namespace
}  // namespace orvi
