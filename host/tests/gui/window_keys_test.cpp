// The application's keys pressed for real in the program's window, with the
// real chrome page and its menu bar: in a tab's page and in the chrome, typed
// fast after other keys.

#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "browser/active_tab.h"
#include "click_until.h"
#include "fixtures/page_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"

namespace orvi {
namespace {

using test::click_until;
using test::GuiApp;
using test::keep_screenshot;
using test::PageServer;
using test::RealInput;

class WindowKeys : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(gui.wait_chrome_shown());
  }

  Json js(const std::string& body) { return gui.value_of("ui", body); }

  Json selected_tab() {
    return js("return document.querySelector('#tabs-container [aria-selected=\"true\"]')?.dataset.tabId ?? null;");
  }
  std::size_t chip_count() { return js("return document.querySelectorAll('#tabs-container [data-tab-id]').length;"); }

  // Opens an address in the active tab as the address bar's form does.
  void open(const std::string& url) {
    js("const field = document.getElementById('search-input'); field.value = " + Json(url).dump() +
       "; field.form.requestSubmit(); return true;");
  }
  bool tab_shows(const std::string& tab, const std::string& path) {
    return gui.wait_for_page(tab_label(tab), "location.pathname === '" + path + "'");
  }
  bool page_visible(const std::string& tab) {
    return gui.wait_for_page(tab_label(tab), "document.visibilityState === 'visible'");
  }

  bool click_into_page(const std::string& tab) {
    return click_until(gui, input, tab_label(tab), 20, 20, [&] {
      return gui.value_of(tab_label(tab), "return document.hasFocus() && document.activeElement.id === 'field';") ==
             Json(true);
    });
  }
  bool click_into_chrome(const std::string& id) {
    const auto at = js("const r = document.getElementById('" + id +
                       "').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];");
    return click_until(gui, input, "ui", at[0].get<double>(), at[1].get<double>(), [&] {
      return js("return document.hasFocus() && document.activeElement.id === '" + id + "';") == Json(true);
    });
  }

  // Runs the loop for a while: long enough for a second action to show.
  void settle(std::chrono::milliseconds time = std::chrono::milliseconds(700)) {
    const auto until = std::chrono::steady_clock::now() + time;
    gui.run_until([&] { return std::chrono::steady_clock::now() > until; });
  }

  // Notes each tab selected from now on, in order.
  void note_selections() {
    ASSERT_EQ(js(R"(window.selections = [];
      if (window.selectionWatch) return true;
      const selected = () => document.querySelector('#tabs-container [aria-selected="true"]')?.dataset.tabId;
      let last = selected();
      window.selectionWatch = new MutationObserver(() => {
        const now = selected();
        if (now && now !== last) window.selections.push(now);
        last = now;
      });
      window.selectionWatch.observe(document.getElementById('tabs-container'),
                                    {subtree: true, childList: true, attributes: true});
      return true;)"),
              Json(true));
  }
  // Waits for `count` selections, then a while longer for any more.
  Json selections_after(std::size_t count) {
    gui.run_until([&] { return js("return window.selections.length;") == Json(count); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    gui.run_until([&] { return std::chrono::steady_clock::now() > until; });
    return js("return window.selections;");
  }

  Json field_of(const std::string& tab) {
    return gui.value_of(tab_label(tab), "return document.getElementById('field').value;");
  }
  // Opens `path` in the first tab and types `text` into the page's field.
  void type_into_page(const std::string& path, const std::string& text) {
    open(server.url(path));
    ASSERT_TRUE(tab_shows("tab-1", path));
    ASSERT_TRUE(click_into_page("tab-1"));
    ASSERT_TRUE(input.type(text));
    ASSERT_TRUE(gui.run_until([&] { return field_of("tab-1") == Json(text); }));
  }
  bool page_has_keyboard(const std::string& tab) {
    return gui.value_of(tab_label(tab), "return document.hasFocus() && document.activeElement.id === 'field';") ==
           Json(true);
  }

  // The inspector of a tab's page, docked inside its web view: its own view
  // while it is open, null otherwise.
  GtkWidget* inspector_of(const std::string& tab) {
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(gui.shell().web_view(tab_label(tab)));
    return GTK_WIDGET(webkit_web_inspector_get_web_view(inspector));
  }
  bool inspector_has_keyboard(const std::string& tab) {
    GtkWidget* inspector = inspector_of(tab);
    if (inspector == nullptr) return false;
    GtkWidget* focus = gtk_root_get_focus(gtk_widget_get_root(inspector));
    return focus != nullptr && (focus == inspector || gtk_widget_is_ancestor(focus, inspector));
  }
  // Clicks into the inspector's console prompt, at its bottom, once the
  // inspector has its place in the page's view.
  bool click_into_inspector(const std::string& tab) {
    graphene_rect_t box;
    const bool placed = gui.run_until([&] {
      GtkWidget* inspector = inspector_of(tab);
      return inspector != nullptr && gtk_widget_get_mapped(inspector) &&
             gtk_widget_compute_bounds(inspector, GTK_WIDGET(gui.shell().web_view(tab_label(tab))), &box) &&
             box.size.height > 100;
    });
    if (!placed) return false;
    // Its front end, loading meanwhile, puts the keyboard on its elements
    // tree when it is ready.
    settle(std::chrono::seconds(2));
    return click_until(gui, input, tab_label(tab), box.origin.x + box.size.width / 2,
                       box.origin.y + box.size.height - 12, [&] { return inspector_has_keyboard(tab); });
  }
  GtkWidget* window() { return GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))); }

  // Opens a submenu of the menu bar with a click on its title and chooses
  // the item `downs` rows below its first with the keyboard: the submenu
  // opens with its first item selected.
  bool choose_from_menu(const std::string& title, int downs) {
    GtkWidget* bar = nullptr;
    for (GtkWidget* child = gtk_widget_get_first_child(window()); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
      if (GTK_IS_POPOVER_MENU_BAR(child)) bar = child;
    }
    GtkWidget* item = bar != nullptr ? gtk_widget_get_first_child(bar) : nullptr;
    for (; item != nullptr; item = gtk_widget_get_next_sibling(item)) {
      GtkWidget* label = gtk_widget_get_first_child(item);
      if (GTK_IS_LABEL(label) && title == gtk_label_get_text(GTK_LABEL(label))) break;
    }
    graphene_rect_t box;
    if (item == nullptr || !gtk_widget_compute_bounds(item, GTK_WIDGET(gui.shell().web_view("ui")), &box)) return false;
    if (!input.click("ui", box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2)) return false;
    settle(std::chrono::milliseconds(500));
    for (int i = 0; i < downs; ++i) {
      if (!input.key("Down")) return false;
    }
    return input.key("Return");
  }

  // Three tabs showing pages one, two and three, the first selected.
  void open_three_tabs() {
    open(server.url("/1"));
    ASSERT_TRUE(tab_shows("tab-1", "/1"));
    for (const std::string n : {"2", "3"}) {
      js("document.getElementById('new-tab-btn').click(); return true;");
      ASSERT_TRUE(gui.run_until([&] { return selected_tab() == Json("tab-" + n); }));
      open(server.url("/" + n));
      ASSERT_TRUE(tab_shows("tab-" + n, "/" + n));
    }
    js("document.querySelector('[data-tab-id=\"tab-1\"]').click(); return true;");
    ASSERT_TRUE(gui.run_until([&] { return selected_tab() == Json("tab-1"); }));
    ASSERT_TRUE(page_visible("tab-1"));
  }

  // Real keys need a display no other test's windows share.
  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui{{}, test::registered_application()};
  RealInput input{gui.shell()};
  PageServer server{{{"/1", test::key_noting_page("One")},
                     {"/2", test::key_noting_page("Two")},
                     {"/3", test::key_noting_page("Three")},
                     {"/own-undo", R"(<!doctype html><title>Own undo</title><textarea id="field"></textarea><script>
                        window.undoPresses = 0;
                        document.getElementById('field').addEventListener('keydown', (e) => {
                          if (!e.ctrlKey || e.key.toLowerCase() !== 'z') return;
                          e.preventDefault();
                          window.undoPresses += 1;
                        });
                      </script>)"}}};
};

TEST_F(WindowKeys, CtrlTabSwitchesTabOnEveryPressFromInsideAPage) {
  ASSERT_NO_FATAL_FAILURE(open_three_tabs());
  ASSERT_TRUE(click_into_page("tab-1"));
  ASSERT_NO_FATAL_FAILURE(note_selections());
  for (int press = 0; press < 4; ++press) ASSERT_TRUE(input.key("ctrl+Tab"));
  EXPECT_EQ(selections_after(4), Json::array({"tab-2", "tab-3", "tab-1", "tab-2"}));
  ASSERT_TRUE(page_visible("tab-2"));

  // And backwards from inside the second page: two presses reach the third.
  ASSERT_TRUE(click_into_page("tab-2"));
  ASSERT_NO_FATAL_FAILURE(note_selections());
  for (int press = 0; press < 2; ++press) ASSERT_TRUE(input.key("ctrl+shift+Tab"));
  EXPECT_EQ(selections_after(2), Json::array({"tab-1", "tab-3"}));

  // No page saw the key: GTK's focus chain never had it either.
  for (const std::string tab : {"tab-1", "tab-2", "tab-3"}) {
    EXPECT_EQ(gui.value_of(tab_label(tab), "return window.pageKeys.filter((k) => k === 'Tab').length;"), Json(0))
        << tab;
  }
}

TEST_F(WindowKeys, CtrlTabSwitchesTabOnEveryPressFromTheChrome) {
  ASSERT_NO_FATAL_FAILURE(open_three_tabs());
  ASSERT_TRUE(click_into_chrome("search-input"));
  ASSERT_NO_FATAL_FAILURE(note_selections());
  for (int press = 0; press < 4; ++press) ASSERT_TRUE(input.key("ctrl+Tab"));
  for (int press = 0; press < 2; ++press) ASSERT_TRUE(input.key("ctrl+shift+Tab"));
  EXPECT_EQ(selections_after(6), Json::array({"tab-2", "tab-3", "tab-1", "tab-2", "tab-1", "tab-3"}));
}

TEST_F(WindowKeys, LettersTypedJustBeforeCtrlTStayInTheFirstTabsField) {
  ASSERT_TRUE(click_into_chrome("home-search-input"));
  // Notes which tab was selected when each letter reached the field.
  ASSERT_EQ(js(R"(window.typed = [];
    document.getElementById('home-search-input').addEventListener('input', (e) => window.typed.push(
        document.querySelector('#tabs-container [aria-selected="true"]').dataset.tabId));
    return true;)"),
            Json(true));

  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  ASSERT_TRUE(input.type_then_keys(letters, 5, {"ctrl+t"}));
  ASSERT_TRUE(gui.run_until([&] { return chip_count() == 2; }));
  settle();
  EXPECT_EQ(chip_count(), 2u);
  EXPECT_EQ(js("return window.typed;"), Json(std::vector<std::string>(letters.size(), "tab-1")));
  EXPECT_EQ(selected_tab(), Json("tab-2"));
}

TEST_F(WindowKeys, AnAddressTypedWithEnterJustBeforeCtrlTOpensInTheFirstTab) {
  ASSERT_TRUE(click_into_chrome("search-input"));
  const std::string address = server.url("/2");
  ASSERT_TRUE(input.type_then_keys(address, 5, {"Return", "ctrl+t"}));
  ASSERT_TRUE(tab_shows("tab-1", "/2"));
  ASSERT_TRUE(gui.run_until([&] { return chip_count() == 2; }));
  settle();
  EXPECT_EQ(chip_count(), 2u);
  EXPECT_EQ(gui.value_of(tab_label("tab-1"), "return location.href;"), Json(address));
}

TEST_F(WindowKeys, AltArrowsGoBackAndForwardFromAPageAndFromTheChrome) {
  open(server.url("/1"));
  ASSERT_TRUE(tab_shows("tab-1", "/1"));
  open(server.url("/2"));
  ASSERT_TRUE(tab_shows("tab-1", "/2"));

  ASSERT_TRUE(click_into_page("tab-1"));
  ASSERT_TRUE(input.key("alt+Left"));
  ASSERT_TRUE(tab_shows("tab-1", "/1"));
  ASSERT_TRUE(click_into_page("tab-1"));
  ASSERT_TRUE(input.key("alt+Right"));
  ASSERT_TRUE(tab_shows("tab-1", "/2"));
  EXPECT_EQ(gui.value_of(tab_label("tab-1"), "return window.pageKeys.filter((k) => k.startsWith('Arrow')).length;"),
            Json(0));

  ASSERT_TRUE(click_into_chrome("search-input"));
  ASSERT_TRUE(input.key("alt+Left"));
  ASSERT_TRUE(tab_shows("tab-1", "/1"));
  ASSERT_TRUE(input.key("alt+Right"));
  ASSERT_TRUE(tab_shows("tab-1", "/2"));
}

// The engine binds no key to undo or redo: the window runs them in the view
// that had the key, once its page has left the key alone.
TEST_F(WindowKeys, UndoAndRedoKeysActInAPagesFieldAndInTheChromesField) {
  ASSERT_NO_FATAL_FAILURE(type_into_page("/1", "hello"));
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"ctrl+z", ""}, {"ctrl+shift+z", "hello"}, {"ctrl+z", ""}, {"ctrl+y", "hello"}};
  for (const auto& [key, value] : steps) {
    ASSERT_TRUE(input.key(key));
    EXPECT_TRUE(gui.run_until([&] { return field_of("tab-1") == Json(value); })) << key << ": " << field_of("tab-1");
  }

  const auto address_field = [&] { return js("return document.getElementById('search-input').value;"); };
  ASSERT_TRUE(click_into_chrome("search-input"));
  const Json address = address_field();
  ASSERT_TRUE(input.key("ctrl+a"));
  ASSERT_TRUE(input.type("typed"));
  ASSERT_TRUE(gui.run_until([&] { return address_field() == Json("typed"); }));
  const std::vector<std::pair<std::string, Json>> chrome_steps = {
      {"ctrl+z", address}, {"ctrl+shift+z", "typed"}, {"ctrl+z", address}, {"ctrl+y", "typed"}};
  for (const auto& [key, value] : chrome_steps) {
    ASSERT_TRUE(input.key(key));
    EXPECT_TRUE(gui.run_until([&] { return address_field() == value; })) << key << ": " << address_field();
  }
}

TEST_F(WindowKeys, APageThatHandlesTheUndoKeyItselfKeepsIt) {
  ASSERT_NO_FATAL_FAILURE(type_into_page("/own-undo", "hello"));
  ASSERT_TRUE(input.key("ctrl+z"));
  ASSERT_TRUE(gui.run_until([&] { return gui.value_of(tab_label("tab-1"), "return window.undoPresses;") == Json(1); }));
  settle();
  EXPECT_EQ(field_of("tab-1"), Json("hello"));
  EXPECT_EQ(gui.value_of(tab_label("tab-1"), "return window.undoPresses;"), Json(1));
}

TEST_F(WindowKeys, F5ReloadsFromAPageAndFromTheChrome) {
  open(server.url("/1"));
  ASSERT_TRUE(tab_shows("tab-1", "/1"));
  const auto mark_page = [&] { return gui.value_of(tab_label("tab-1"), "window.kept = 1; return window.kept;"); };
  const auto reloaded = [&] { return gui.wait_for_page(tab_label("tab-1"), "window.kept === undefined"); };

  ASSERT_TRUE(click_into_page("tab-1"));
  ASSERT_EQ(mark_page(), Json(1));
  ASSERT_TRUE(input.key("F5"));
  EXPECT_TRUE(reloaded());

  ASSERT_TRUE(click_into_chrome("search-input"));
  ASSERT_EQ(mark_page(), Json(1));
  ASSERT_TRUE(input.key("F5"));
  EXPECT_TRUE(reloaded());
}

TEST_F(WindowKeys, F12AndCtrlAltIOpenAndCloseTheDeveloperToolsWhereverTheKeyboardIs) {
  open(server.url("/1"));
  ASSERT_TRUE(tab_shows("tab-1", "/1"));
  const auto opened = [&] { return gui.run_until([&] { return inspector_of("tab-1") != nullptr; }); };
  const auto closed = [&] { return gui.run_until([&] { return inspector_of("tab-1") == nullptr; }); };

  for (const std::string key : {"F12", "ctrl+alt+i"}) {
    ASSERT_TRUE(click_into_page("tab-1")) << key;
    ASSERT_TRUE(input.key(key));
    ASSERT_TRUE(opened()) << key << " from the page";
    ASSERT_TRUE(click_into_inspector("tab-1")) << key;
    ASSERT_TRUE(input.key(key));
    ASSERT_TRUE(closed()) << key << " from the inspector";

    ASSERT_TRUE(click_into_chrome("search-input")) << key;
    ASSERT_TRUE(input.key(key));
    ASSERT_TRUE(opened()) << key << " from the chrome";
    ASSERT_TRUE(input.key(key));
    ASSERT_TRUE(closed()) << key << " from the chrome";
  }
  EXPECT_EQ(gui.value_of(tab_label("tab-1"), "return window.pageKeys.filter((k) => ['F12', 'i'].includes(k));"),
            Json::array());
}

TEST_F(WindowKeys, KeysTypedIntoTheInspectorNeverReachThePage) {
  open(server.url("/1"));
  ASSERT_TRUE(tab_shows("tab-1", "/1"));
  ASSERT_TRUE(click_into_page("tab-1"));
  ASSERT_TRUE(input.key("F12"));
  ASSERT_TRUE(gui.run_until([&] { return inspector_of("tab-1") != nullptr; }));
  ASSERT_TRUE(click_into_inspector("tab-1"));
  ASSERT_EQ(gui.value_of(tab_label("tab-1"), R"(window.pageKeys = [];
    window.addEventListener('keyup', (e) => window.pageKeys.push('up ' + e.key), true);
    return true;)"),
            Json(true));

  // The console runs what was typed there in the page: the keys reached the
  // inspector, and only the inspector. Its prompt takes the keyboard a moment
  // after the click; a key typed before that is the inspector's to drop.
  settle(std::chrono::seconds(1));
  ASSERT_TRUE(input.type("document.title='Typed'"));
  settle(std::chrono::seconds(3));
  keep_screenshot(gui, window(), "keys_typed_into_the_inspector");
  ASSERT_TRUE(input.key("Return"));
  EXPECT_TRUE(gui.wait_for_page(tab_label("tab-1"), "document.title === 'Typed'"));
  settle();
  EXPECT_EQ(gui.value_of(tab_label("tab-1"), "return window.pageKeys;"), Json::array());
  EXPECT_EQ(field_of("tab-1"), Json(""));
  EXPECT_TRUE(inspector_has_keyboard("tab-1"));
}

// A dialog asked for from inside a page gives the keyboard back to the page
// when Escape closes it, whether a key or a menu item asked. The address was
// typed into the address bar, which stays the chrome's active element while
// the page has the keyboard.
TEST_F(WindowKeys, EscapeClosesADialogAndGivesTheKeyboardBackToThePage) {
  ASSERT_TRUE(click_into_chrome("search-input"));
  ASSERT_TRUE(input.type(server.url("/1")));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(tab_shows("tab-1", "/1"));
  const std::vector<std::pair<std::function<bool()>, std::string>> openers = {
      {[&] { return input.key("ctrl+h"); }, "library-modal"},
      {[&] { return choose_from_menu("Tools", 2); }, "ua-modal"},
  };
  for (const auto& [open_dialog, dialog] : openers) {
    const std::string is_open = "return document.getElementById('" + dialog + "').open;";
    ASSERT_TRUE(click_into_page("tab-1")) << dialog;
    ASSERT_TRUE(open_dialog()) << dialog;
    ASSERT_TRUE(gui.run_until([&] { return js(is_open) == Json(true); })) << dialog;
    ASSERT_TRUE(gui.run_until([&] { return js("return document.hasFocus();") == Json(true); })) << dialog;
    ASSERT_TRUE(input.key("Escape"));
    ASSERT_TRUE(gui.run_until([&] { return js(is_open) == Json(false); })) << dialog;
    EXPECT_TRUE(gui.run_until([&] { return page_has_keyboard("tab-1"); })) << dialog;
    settle();
    keep_screenshot(gui, window(), "escape_closed_the_" + dialog);
    EXPECT_EQ(js("return document.getElementById('omnibox-suggestions').classList.contains('hidden');"), Json(true))
        << dialog;
    EXPECT_TRUE(page_has_keyboard("tab-1")) << dialog;
  }
  ASSERT_TRUE(input.type("typed"));
  EXPECT_TRUE(gui.run_until([&] { return field_of("tab-1") == Json("typed"); })) << field_of("tab-1");
}

}  // namespace
}  // namespace orvi
