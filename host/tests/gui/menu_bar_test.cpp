/*
 * Presses real keys in a GTK window with a menu bar and checks who receives them: the chrome page
 * once, or the web page when no menu item has the key. The fixture opens the chrome, listens for
 * its two events and loads a page that notes keys in window.pageKeys. Each key test first clicks
 * until the right document has the focus, then sends keys, waits for the first event and lets
 * further time pass so that a repeat would be counted. Other tests read the menu model, the layout
 * sizes and the accelerator conversion directly.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "browser/active_tab.h"
#include "browser/open_page.h"
#include "click_until.h"
#include "fixtures/page_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "shell/gtk/menu_bar.h"

namespace orvi {
namespace {

using test::click_until;
using test::GuiApp;
using test::PageServer;
using test::RealInput;

class MenuBar : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(gui.listen_in_chrome({"browser-shortcut", "browser-menu-action"}));
    ASSERT_TRUE(navigate_to(gui.app(), server.url("/page"), "tab-1").ok());
    // The page's script has run once this array exists; the tests read it afterwards to tell which
    // keys got through.
    ASSERT_TRUE(gui.wait_for_page(LABEL, "window.pageKeys"));
  }

  // Succeeds only when the document itself reports the focus, since a key sent earlier could go to
  // another view.
  bool click_into_page() {
    return click_until(gui, input, LABEL, 20, 20,
                       [&] { return gui.value_of(LABEL, "return document.hasFocus();") == Json(true); });
  }

  // Waits a little longer than a second delivery would take.
  void settle() {
    // The condition looks at the clock alone, so the main loop keeps handling events for 700 ms; a
    // plain sleep would hold back the very repeat being looked for.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    gui.run_until([&] { return std::chrono::steady_clock::now() > until; });
  }

  static constexpr const char* LABEL = "browser-tab-tab-1";
  // Real keys need a display no other test's windows share.
  const bool own_display_ = (test::use_own_display(), true);
  // Members are initialised in the order written: the display comes first because GTK must not
  // have opened another, then the application that GuiApp takes, then the input that needs its
  // shell.
  GtkApplication* application = test::registered_application();
  GuiApp gui{{}, application};
  RealInput input{gui.shell()};
  PageServer server{{{"/page", test::key_noting_page("Page")}}};
};

TEST_F(MenuBar, ItsKeysReachTheChromeOnceWhileAPageHasTheFocus) {
  GMenuModel* bar = gtk_application_get_menubar(application);
  ASSERT_NE(bar, nullptr);
  // The submenu numbers given to shown_key count from 0 in this bar, so they range from 0 to 7.
  EXPECT_EQ(g_menu_model_get_n_items(bar), 8);

  ASSERT_TRUE(click_into_page());

  // The two keys arrive by different routes: Ctrl+T as a browser-shortcut event with the key
  // spelled out, Ctrl+D as a browser-menu-action event with the item's action.
  ASSERT_TRUE(input.key("ctrl+t"));
  ASSERT_TRUE(gui.run_until([&] { return !gui.heard("browser-shortcut").empty(); }));
  ASSERT_TRUE(input.key("ctrl+d"));
  ASSERT_TRUE(gui.run_until([&] { return !gui.heard("browser-menu-action").empty(); }));
  settle();
  EXPECT_EQ(gui.heard("browser-shortcut"),
            std::vector<nlohmann::json>{nlohmann::json({{"alt", false}, {"key", "t"}, {"shift", false}})});
  EXPECT_EQ(gui.heard("browser-menu-action"), std::vector<nlohmann::json>{"toggle_bookmark"});
  // The page never saw them, so its own forwarding sent nothing.
  EXPECT_EQ(gui.value_of(LABEL, "return window.pageKeys.filter((k) => k !== 'Control');"), Json::array());

  // Keys without a menu item, Ctrl+C included, still reach the page. The
  // chrome opened a tab for Ctrl+T; once that tab has taken the window (its
  // hiding of the page's view may come late), the page's tab comes to the
  // front again.
  ASSERT_TRUE(gui.run_until(
      [&] { return gui.value_of(LABEL, "return document.visibilityState;") == Json("hidden"); }));
  ASSERT_TRUE(gui.invoke("switch_tab", {{"tabId", "tab-1"}, {"showContent", true}}).ok());
  ASSERT_TRUE(gui.run_until(
      [&] { return gui.value_of(LABEL, "return document.visibilityState;") == Json("visible"); }));
  ASSERT_TRUE(click_into_page());
  ASSERT_TRUE(input.key("ctrl+c"));
  ASSERT_TRUE(
      gui.run_until([&] { return gui.value_of(LABEL, "return window.pageKeys.includes('c');") == Json(true); }));
}

// The key an item of the bar shows, by the submenu's place and the item's
// label; "" for none.
std::string shown_key(GMenuModel* bar, int submenu, const std::string& label) {
  // Links come back as new references, or null where there is none. A submenu that does not exist
  // skips the loop and gives "", the same answer as a label that is not found.
  GMenuModel* entries = g_menu_model_get_item_link(bar, submenu, G_MENU_LINK_SUBMENU);
  std::string found;
  for (int section = 0; entries != nullptr && section < g_menu_model_get_n_items(entries); ++section) {
    // Items are looked for one level down, inside sections; an entry placed straight in the
    // submenu has no section link and is passed over.
    GMenuModel* items = g_menu_model_get_item_link(entries, section, G_MENU_LINK_SECTION);
    for (int i = 0; items != nullptr && i < g_menu_model_get_n_items(items); ++i) {
      gchar* item_label = nullptr;
      gchar* accel = nullptr;
      // The "s" format hands out a copy that has to be freed. A missing attribute leaves the
      // pointer null, which g_free accepts.
      g_menu_model_get_item_attribute(items, i, G_MENU_ATTRIBUTE_LABEL, "s", &item_label);
      if (item_label != nullptr && label == item_label) {
        // The search goes on after a match, so the last item with this label decides the result.
        found = g_menu_model_get_item_attribute(items, i, "accel", "s", &accel) ? accel : "";
      }
      g_free(item_label);
      g_free(accel);
    }
    if (items != nullptr) g_object_unref(items);
  }
  if (entries != nullptr) g_object_unref(entries);
  return found;
}

TEST_F(MenuBar, ItShowsOneKeyAnItemThisDesktopsBackAndForwardKeysAndTheEditingKeys) {
  GMenuModel* bar = gtk_application_get_menubar(application);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(shown_key(bar, 1, "New Tab"), "<Control>t");
  EXPECT_EQ(shown_key(bar, 1, "Reopen Closed Tab"), "<Control><Shift>t");
  EXPECT_EQ(shown_key(bar, 2, "Undo"), "<Control>z");
  EXPECT_EQ(shown_key(bar, 2, "Redo"), "<Control><Shift>z");
  EXPECT_EQ(shown_key(bar, 2, "Copy"), "");
  EXPECT_EQ(shown_key(bar, 3, "Reload Page"), "<Control>r");
  EXPECT_EQ(shown_key(bar, 3, "Stop Loading"), "");
  EXPECT_EQ(shown_key(bar, 4, "Back"), "<Alt>Left");
  EXPECT_EQ(shown_key(bar, 4, "Forward"), "<Alt>Right");
  EXPECT_EQ(shown_key(bar, 7, "Select Previous Tab"), "<Alt><Control>Left");
  EXPECT_EQ(shown_key(bar, 7, "Select Next Tab"), "<Alt><Control>Right");
  // The window takes the items' keys: they are not the application's, which
  // GTK would run ahead of the keys typed before them.
  const CPtr<GVariant, g_variant_unref> target(g_variant_ref_sink(g_variant_new_string("new_tab")));
  // GTK looks accelerators up by action and target together, so the name has to carry new_tab as
  // well as the action.
  const GCharPtr detailed(g_action_print_detailed_name("app.menu-item", target.get()));
  const CPtr<gchar*, g_strfreev> accels(gtk_application_get_accels_for_action(application, detailed.get()));
  // GTK answers with a null-terminated array even when there are no keys, so a null first entry
  // means none are set.
  EXPECT_EQ(accels.get()[0], nullptr);
  // Nor are the editing keys: a page's own handling of them comes first.
  const CPtr<gchar*, g_strfreev> undo_accels(gtk_application_get_accels_for_action(application, "app.standard-undo"));
  EXPECT_EQ(undo_accels.get()[0], nullptr);
}

TEST_F(MenuBar, ThisDesktopsKeysAndCtrlTabReachTheChromeFromAPage) {
  ASSERT_TRUE(click_into_page());
  for (const char* key : {"alt+Left", "alt+Right", "ctrl+Tab", "ctrl+shift+Tab", "ctrl+bracketleft"}) {
    ASSERT_TRUE(input.key(key));
  }
  // One event is expected for each of the five keys; a sixth arriving while things settle would
  // fail the comparison below.
  ASSERT_TRUE(gui.run_until([&] { return gui.heard("browser-shortcut").size() == 5; }));
  settle();
  const auto press = [](const char* key, bool alt) {
    return nlohmann::json({{"alt", alt}, {"key", key}, {"shift", false}});
  };
  // In the order pressed: Alt+Left becomes "[", Alt+Right "]", Ctrl+Tab "arrowright" with alt,
  // Ctrl+Shift+Tab "arrowleft" with alt, and Ctrl+[ stays "[". Shift is reported false even for
  // the fourth, whose key was pressed with it.
  EXPECT_EQ(gui.heard("browser-shortcut"),
            (std::vector<nlohmann::json>{press("[", false), press("]", false), press("arrowright", true),
                                         press("arrowleft", true), press("[", false)}));
  // Modifiers pressed on their own may reach the page, so they are filtered out before the list is
  // compared with an empty one.
  EXPECT_EQ(gui.value_of(LABEL, "return window.pageKeys.filter((k) => !['Control', 'Alt', 'Shift'].includes(k));"),
            Json::array());
}

// The chrome page's own key handler leaves Ctrl+D alone: the engine hands the
// key back to the window, which then chooses the item, once.
TEST_F(MenuBar, AKeyTheChromeLeavesAloneChoosesItsItemOnceFromTheChrome) {
  // Finds the middle of the search field in the view's coordinates: a field starting at 100 and
  // 400 wide gives x = 300.
  const auto at = gui.value_of("ui",
                               "const r = document.getElementById('search-input').getBoundingClientRect(); "
                               "return [r.left + r.width / 2, r.top + r.height / 2];");
  // Both conditions matter: a document can have an active element while the window's keys go
  // elsewhere.
  ASSERT_TRUE(click_until(gui, input, "ui", at[0].get<double>(), at[1].get<double>(), [&] {
    return gui.value_of("ui", "return document.hasFocus() && document.activeElement.id === 'search-input';") ==
           Json(true);
  }));
  ASSERT_TRUE(input.key("ctrl+d"));
  ASSERT_TRUE(gui.run_until([&] { return !gui.heard("browser-menu-action").empty(); }));
  settle();
  EXPECT_EQ(gui.heard("browser-menu-action"), std::vector<nlohmann::json>{"toggle_bookmark"});
  EXPECT_EQ(gui.heard("browser-shortcut"), std::vector<nlohmann::json>{});
}

TEST_F(MenuBar, TheLayoutUsesTheAreaUnderTheMenuBar) {
  const auto inner = gui.shell().inner_size("main").value();
  const auto tab = gui.shell().allocation(LABEL).value();
  GtkWidget* window = GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view(LABEL))));
  // The window's height includes the menu bar and the inner height does not. With a window of 800
  // and a bar of 30, the inner height is 770, and a tab starting at y = 90 has to be 680 high to
  // end there.
  EXPECT_LT(static_cast<int>(inner.height), gtk_widget_get_height(window));
  EXPECT_EQ(tab.y + tab.height, static_cast<double>(inner.height));
  // The page's own measure shows that the engine took the size too, not just the widget.
  EXPECT_EQ(gui.value_of(LABEL, "return window.innerHeight;"), Json(static_cast<int>(tab.height)));
}

TEST(MenuAccelerators, ReadAsGtkKeysAndAnUnreadableOneGivesNoKey) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"CmdOrCtrl+T", "<Control>t"},
      {"CmdOrCtrl+Shift+N", "<Control><Shift>n"},
      {"Alt+CmdOrCtrl+Left", "<Alt><Control>Left"},
      {"Alt+CmdOrCtrl+I", "<Alt><Control>i"},
      {"CmdOrCtrl+=", "<Control>equal"},
      {"CmdOrCtrl+-", "<Control>minus"},
      {"CmdOrCtrl+0", "<Control>0"},
      {"CmdOrCtrl+[", "<Control>bracketleft"},
      {"CmdOrCtrl+]", "<Control>bracketright"},
      {"", std::nullopt},
      {"CmdOrCtrl+", std::nullopt},
      {"Hyper+T", std::nullopt},
      {"CmdOrCtrl+Enter!", std::nullopt},
      {"CmdOrCtrl+Shift", std::nullopt},
  };
  // Modifiers keep the order they are written in, letters turn lower case and signs become key
  // names, so "=" reads "equal". Text with no key after its modifiers, an unknown modifier or an
  // unknown key gives nullopt.
  for (const auto& [text, expected] : cases) EXPECT_EQ(shell::gtk::gtk_accelerator(text), expected) << text;
}

}  // namespace
}  // namespace orvi
