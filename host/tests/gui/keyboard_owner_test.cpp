// Who has the keyboard, tried with real keys and clicks in the program's
// window: the address field is the user's while they are in it, whatever a
// page does meanwhile; the page has it once an address is opened, a new tab
// comes up from a page, or a dialog or the side menu is closed.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "browser/active_tab.h"
#include "click_until.h"
#include "fixtures/local_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "page_menu.h"
#include "real_input.h"
#include "screenshot.h"
#include "support/temp_dir.h"

namespace orvi {
namespace {

using test::click_until;
using test::GuiApp;
using test::keep_screenshot;
using test::LocalServer;
using test::RealInput;

// Moves its own address on, as many sites do while one scrolls.
constexpr const char* REPLACING_PAGE = R"(<!doctype html><title>Replacing</title><p id="target">Moving address
  <script>let k = 0; setInterval(() => history.replaceState(null, '', '/replace.html?k=' + ++k), 100);</script>)";

// A field that takes the keyboard as the page loads, above enough text to
// scroll.
constexpr const char* FIELD_PAGE = R"(<!doctype html><title>Field</title>
  <input id="field" autofocus style="font-size: 20px"><div style="height: 5000px">Long</div>)";

constexpr const char* LONG_PAGE = R"(<!doctype html><title>Long</title><div style="height: 5000px">Long</div>)";

constexpr const char* LINKS_PAGE = R"(<!doctype html><title>Links</title>
  <style>a, img { display: block; font-size: 30px; margin: 10px; }</style>
  <a id="link" href="/field.html?from=middle">To a field</a><img id="image" src="/image.svg" width="80" height="40">)";

// Notes every key it hears; its link's file comes when the test lets it, as
// an attachment.
constexpr const char* OPENER_PAGE = R"(<!doctype html><title>Opener</title>
  <style>a { display: block; font-size: 30px; margin: 10px; }</style>
  <a id="link" href="/slow-file">A slow file</a>
  <script>window.keys = ''; addEventListener('keydown', (e) => { window.keys += e.key; }, true);</script>)";

constexpr const char* IMAGE = R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40">
  <rect width="80" height="40" fill="red"/></svg>)";

// Serves the pages above and notes every request it gets, path and query.
class NotingServer {
 public:
  NotingServer()
      : server_([this](httplib::Server& routes) {
          routes.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            {
              std::lock_guard lock(mutex_);
              requests_.push_back(request.target);
            }
            if (request.path == "/slow-file") {
              {
                std::unique_lock lock(mutex_);
                file_may_go_.wait_for(lock, std::chrono::seconds(60), [this] { return file_released_; });
                file_released_ = false;
              }
              response.set_header("Content-Disposition", "attachment; filename=\"slow.bin\"");
              response.set_content("bytes", "application/octet-stream");
              return;
            }
            if (request.path == "/opener.html") {
              response.set_content(OPENER_PAGE, "text/html");
              return;
            }
            if (request.path == "/image.svg") {
              response.set_content(IMAGE, "image/svg+xml");
              return;
            }
            const std::vector<std::pair<std::string, const char*>> pages = {{"/replace.html", REPLACING_PAGE},
                                                                            {"/field.html", FIELD_PAGE},
                                                                            {"/long.html", LONG_PAGE},
                                                                            {"/links.html", LINKS_PAGE}};
            for (const auto& [path, page] : pages) {
              if (request.path == path) response.set_content(page, "text/html");
            }
            if (response.body.empty()) response.set_content("<!doctype html><title>Other</title><p>Other", "text/html");
          });
        }) {}

  std::string url(std::string_view path) const { return server_.url(path); }
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  void forget() {
    std::lock_guard lock(mutex_);
    requests_.clear();
  }
  // Answers the request for /slow-file that waits, or the next one.
  void release_file() {
    {
      std::lock_guard lock(mutex_);
      file_released_ = true;
    }
    file_may_go_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable file_may_go_;
  bool file_released_ = false;
  std::vector<std::string> requests_;
  LocalServer server_;
};

class KeyboardOwner : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(gui.wait_chrome_shown());
  }

  Json js(const std::string& body) { return gui.value_of("ui", body); }
  Json bar() { return js("return document.getElementById('search-input').value;"); }
  bool suggestions_shown() {
    return js("return !document.getElementById('omnibox-suggestions').classList.contains('hidden');") == Json(true);
  }
  Json selected_tab() {
    return js("return document.querySelector('#tabs-container [aria-selected=\"true\"]')?.dataset.tabId ?? null;");
  }
  GtkWidget* window() { return GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))); }

  bool click_into_chrome(const std::string& id) {
    const auto at = js("const r = document.getElementById('" + id +
                       "').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];");
    return click_until(gui, input, "ui", at[0].get<double>(), at[1].get<double>(), [&] {
      return js("return document.hasFocus() && document.activeElement.id === '" + id + "';") == Json(true);
    });
  }
  // Clicks a button of the chrome and waits until `done` holds.
  bool click_button(const std::string& id, const std::function<bool()>& done) {
    const auto at = js("const r = document.getElementById('" + id +
                       "').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];");
    return click_until(gui, input, "ui", at[0].get<double>(), at[1].get<double>(), done);
  }
  bool page_has_keyboard(const std::string& tab) {
    return gui.value_of(tab_label(tab), "return document.hasFocus();") == Json(true);
  }
  bool click_into_page(const std::string& tab) {
    return click_until(gui, input, tab_label(tab), 200, 200, [&] { return page_has_keyboard(tab); });
  }
  Json field_of(const std::string& tab) {
    return gui.value_of(tab_label(tab), "return document.getElementById('field')?.value ?? null;");
  }
  std::string page_address(const std::string& tab) {
    auto address = gui.shell().current_url(tab_label(tab));
    return address ? *address : std::string();
  }
  bool tab_shows(const std::string& tab, const std::string& path) {
    return gui.wait_for_page(tab_label(tab), "location.pathname === '" + path + "'");
  }
  bool is_open(const std::string& dialog) {
    return js("return document.getElementById('" + dialog + "').open;") == true;
  }
  bool side_menu_open() {
    return js("return !document.getElementById('side-menu').classList.contains('hidden');") == Json(true);
  }

  // Opens an address in the active tab as a script would, for the setting of
  // a scene.
  void open(const std::string& url) {
    js("const field = document.getElementById('search-input'); field.value = " + Json(url).dump() +
       "; field.form.requestSubmit(); return true;");
  }

  // Runs the loop for a while: long enough for a late effect to show.
  void settle(std::chrono::milliseconds time = std::chrono::milliseconds(700)) {
    const auto until = std::chrono::steady_clock::now() + time;
    gui.run_until([&] { return std::chrono::steady_clock::now() > until; });
  }

  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui{{}, test::registered_application()};
  RealInput input{gui.shell()};
  NotingServer server;
};

// The page moves its address every 100 ms while the user is in the field:
// whether they came in with Ctrl+L from the page or with a click, waited, or
// typed, Enter opens what they typed and nothing else.
TEST_F(KeyboardOwner, APageThatMovesItsAddressNeverRewritesWhatTheUserTypes) {
  open(server.url("/replace.html"));
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"), "location.search.startsWith('?k=')"));
  const std::vector<std::pair<std::string, std::function<bool()>>> ways_in = {
      {"ctrl+l", [&] { return click_into_page("tab-1") && input.key("ctrl+l"); }},
      {"click", [&] { return click_into_chrome("search-input"); }},
  };
  for (const auto& [way, enter_field] : ways_in) {
    const std::string typed = server.url("/typed?by=" + way);
    ASSERT_TRUE(enter_field()) << way;
    ASSERT_TRUE(gui.run_until([&] {
      return js("return document.hasFocus() && document.activeElement.id === 'search-input';") == Json(true);
    })) << way;
    // Long enough for several of the page's moves.
    settle();
    if (way == "click") {
      ASSERT_TRUE(input.key("ctrl+a"));
    }
    ASSERT_TRUE(input.type(typed)) << way;
    // The page goes on moving while the keys arrive.
    EXPECT_TRUE(gui.run_until([&] { return bar() == Json(typed); })) << way << ": " << bar();
    settle(std::chrono::milliseconds(300));
    EXPECT_EQ(bar(), Json(typed)) << way;
    server.forget();
    ASSERT_TRUE(input.key("Return"));
    // The view names the address as its load starts, before the server has it.
    ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"), "location.pathname === '/typed'"))
        << way << ": " << page_address("tab-1");
    EXPECT_EQ(page_address("tab-1"), typed) << way;
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/typed?by=" + way}) << way;
    open(server.url("/replace.html"));
    ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"), "location.search.startsWith('?k=')")) << way;
  }

  // Once the user leaves the field without opening anything, it shows where
  // the page is now, and follows it again.
  ASSERT_TRUE(click_into_chrome("search-input"));
  ASSERT_TRUE(input.type("abandoned"));
  ASSERT_TRUE(click_into_page("tab-1"));
  const auto bar_follows_page = [&] {
    return gui.run_until([&] {
      const auto now = page_address("tab-1");
      return bar() == Json(now) && now.find("?k=") != std::string::npos;
    });
  };
  EXPECT_TRUE(bar_follows_page()) << bar();
  const Json left_at = bar();
  EXPECT_TRUE(gui.run_until([&] { return bar() != left_at; })) << bar();
  keep_screenshot(gui, window(), "address_field_after_the_user_left_it");
}

// Wherever the user opens an address, the page takes the keyboard as it
// loads: its autofocus field gets what is typed next, the bar keeps the
// address, and Page Down scrolls a long page.
TEST_F(KeyboardOwner, AnOpenedAddressGivesThePageTheKeyboard) {
  const std::string via_suggestion = server.url("/field.html?via=suggestion");
  ASSERT_TRUE(gui.invoke("toggle_bookmark", {{"title", "Suggested field"}, {"url", via_suggestion}}).ok());
  const std::vector<std::pair<std::string, std::function<bool()>>> openers = {
      {"bar",
       [&] {
         return click_into_chrome("search-input") && input.type(server.url("/field.html?via=bar")) &&
                input.key("Return");
       }},
      {"suggestion",
       [&] {
         return click_into_chrome("search-input") && input.type("Suggested") &&
                gui.run_until([&] { return suggestions_shown(); }) && input.key("Down") && input.key("Return");
       }},
      {"new-tab box",
       [&] {
         return click_into_chrome("home-search-input") && input.type(server.url("/field.html?via=new-tab%20box")) &&
                input.key("Return");
       }},
  };
  int tab_number = 1;
  for (const auto& [opener, open_address] : openers) {
    const std::string tab = "tab-" + std::to_string(tab_number++);
    if (tab != "tab-1") {
      ASSERT_TRUE(input.key("ctrl+t"));
      ASSERT_TRUE(gui.run_until([&] { return selected_tab() == Json(tab); })) << opener;
    }
    ASSERT_TRUE(open_address()) << opener;
    ASSERT_TRUE(tab_shows(tab, "/field.html")) << opener;
    ASSERT_TRUE(gui.run_until([&] { return page_has_keyboard(tab); })) << opener;
    ASSERT_TRUE(input.type("hello"));
    EXPECT_TRUE(gui.run_until([&] { return field_of(tab) == Json("hello"); })) << opener << ": " << field_of(tab);
    EXPECT_EQ(bar(), page_address(tab)) << opener;
    EXPECT_FALSE(suggestions_shown()) << opener;
  }
  keep_screenshot(gui, window(), "page_field_typed_into_after_enter");

  ASSERT_TRUE(click_into_chrome("search-input"));
  ASSERT_TRUE(input.key("ctrl+a"));
  ASSERT_TRUE(input.type(server.url("/long.html")));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(tab_shows("tab-3", "/long.html"));
  ASSERT_TRUE(gui.run_until([&] { return page_has_keyboard("tab-3"); }));
  ASSERT_TRUE(input.key("Next"));
  EXPECT_TRUE(gui.wait_for_page(tab_label("tab-3"), "window.scrollY > 100"));
  EXPECT_EQ(bar(), Json(server.url("/long.html")));
}

// A tab opened from a page, by a middle click or the page's menu, comes up
// without the address suggestions, and the keys work in it at once: letters
// go to its page, Ctrl with a number selects a tab.
TEST_F(KeyboardOwner, ATabOpenedFromAPageKeepsTheKeyboardForThePageAndTheBrowsersKeys) {
  // The address field stays the chrome's active element after Enter has
  // opened the page: the field a focus of the chrome's view would go back to.
  ASSERT_TRUE(click_into_chrome("search-input"));
  ASSERT_TRUE(input.type(server.url("/links.html")));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"), "document.getElementById('image').complete"));
  const auto centre = [&](const std::string& id) {
    return gui.value_of(tab_label("tab-1"),
                        "const r = document.getElementById('" + id +
                            "').getBoundingClientRect(); return [r.left + 20, r.top + r.height / 2];");
  };
  const auto no_suggestions_for_a_while = [&] {
    for (int look = 0; look < 10; ++look) {
      if (suggestions_shown()) return false;
      settle(std::chrono::milliseconds(150));
    }
    return true;
  };

  const Json link = centre("link");
  ASSERT_TRUE(input.middle_click(tab_label("tab-1"), link[0].get<double>(), link[1].get<double>()));
  ASSERT_TRUE(gui.run_until([&] { return selected_tab() == Json("tab-2"); }));
  ASSERT_TRUE(tab_shows("tab-2", "/field.html"));
  EXPECT_TRUE(no_suggestions_for_a_while());
  ASSERT_TRUE(gui.run_until([&] { return page_has_keyboard("tab-2"); }));
  ASSERT_TRUE(input.type("typed"));
  EXPECT_TRUE(gui.run_until([&] { return field_of("tab-2") == Json("typed"); })) << field_of("tab-2");
  EXPECT_EQ(bar(), Json(server.url("/field.html?from=middle")));
  keep_screenshot(gui, window(), "tab_opened_by_a_middle_click");
  ASSERT_TRUE(input.key("ctrl+1"));
  ASSERT_TRUE(gui.run_until([&] { return selected_tab() == Json("tab-1"); }));

  ASSERT_TRUE(click_into_page("tab-1"));
  const Json image = centre("image");
  GtkWidget* menu =
      test::open_page_menu_at(gui, input, tab_label("tab-1"), image[0].get<double>(), image[1].get<double>());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(test::choose_page_menu_item(gui, input, menu, "Open Image in New Tab"));
  ASSERT_TRUE(gui.run_until([&] { return selected_tab() == Json("tab-3"); }));
  ASSERT_TRUE(tab_shows("tab-3", "/image.svg"));
  EXPECT_TRUE(no_suggestions_for_a_while());
  for (const std::string n : {"1", "2", "3"}) {
    ASSERT_TRUE(input.key("ctrl+" + n));
    EXPECT_TRUE(gui.run_until([&] { return selected_tab() == Json("tab-" + n); }, std::chrono::seconds(10))) << n;
  }
}

// A dialog or the side menu, opened with the mouse and closed with Escape,
// leaves the keyboard with the page shown, or with the new-tab page's box;
// the side menu also closes with a click in the page.
TEST_F(KeyboardOwner, DialogsAndTheSideMenuGiveTheKeyboardBackToWhatTheTabShows) {
  const auto open_side_menu = [&] { return test::open_side_menu(gui, input, tab_label("tab-1")); };
  const std::vector<std::pair<std::string, std::function<bool()>>> openers = {
      {"ua-modal", [&] { return open_side_menu() && click_button("ua-btn", [&] { return is_open("ua-modal"); }); }},
      {"highlights-modal", [&] { return click_button("highlights-btn", [&] { return is_open("highlights-modal"); }); }},
      {"side-menu", open_side_menu},
  };
  // The user-agent dialog leaves the side menu it came from open; the keys
  // are tried before its close button, which gives the keyboard back too.
  const auto close_side_menu = [&] {
    return !side_menu_open() || click_button("side-menu-close", [&] { return !side_menu_open(); });
  };
  const auto closed = [&](const std::string& what) {
    return gui.run_until([&] { return what == "side-menu" ? !side_menu_open() : !is_open(what); });
  };

  // On the new-tab page: its box.
  for (const auto& [what, open_it] : openers) {
    js("document.getElementById('home-search-input').value = ''; return true;");
    ASSERT_TRUE(open_it()) << what;
    ASSERT_TRUE(input.key("Escape"));
    ASSERT_TRUE(closed(what)) << what;
    ASSERT_TRUE(input.type("ab"));
    EXPECT_TRUE(gui.run_until([&] { return js("return document.getElementById('home-search-input').value;") == "ab"; }))
        << what;
    ASSERT_TRUE(close_side_menu()) << what;
  }

  // Over a page: the page.
  open(server.url("/field.html"));
  ASSERT_TRUE(tab_shows("tab-1", "/field.html"));
  std::string typed;
  for (const auto& [what, open_it] : openers) {
    ASSERT_TRUE(open_it()) << what;
    ASSERT_TRUE(input.key("Escape"));
    ASSERT_TRUE(closed(what)) << what;
    EXPECT_TRUE(gui.run_until([&] { return page_has_keyboard("tab-1"); })) << what;
    typed += "ab";
    ASSERT_TRUE(input.type("ab"));
    EXPECT_TRUE(gui.run_until([&] { return field_of("tab-1") == Json(typed); })) << what << ": " << field_of("tab-1");
    ASSERT_TRUE(close_side_menu()) << what;
  }
  EXPECT_FALSE(side_menu_open());

  ASSERT_TRUE(open_side_menu());
  keep_screenshot(gui, window(), "side_menu_open_beside_the_page");
  ASSERT_TRUE(click_into_page("tab-1"));
  EXPECT_TRUE(closed("side-menu"));
}

// Ctrl+L while a dialog is open leaves the keyboard in the dialog; once it
// is closed, the bar follows the page as before.
TEST_F(KeyboardOwner, CtrlLUnderADialogLeavesTheBarFollowingThePage) {
  open(server.url("/long.html"));
  ASSERT_TRUE(tab_shows("tab-1", "/long.html"));
  ASSERT_TRUE(click_into_page("tab-1"));
  ASSERT_TRUE(input.key("ctrl+h"));
  ASSERT_TRUE(gui.run_until([&] { return is_open("library-modal"); }));
  ASSERT_TRUE(gui.run_until([&] { return js("return document.activeElement.id;") == Json("library-filter"); }));
  ASSERT_TRUE(input.key("ctrl+l"));
  settle();
  EXPECT_EQ(js("return document.activeElement.id;"), Json("library-filter"));
  ASSERT_TRUE(input.key("Escape"));
  ASSERT_TRUE(gui.run_until([&] { return !is_open("library-modal"); }));
  ASSERT_EQ(gui.value_of(tab_label("tab-1"), "location.href = '/field.html?moved'; return true;"), true);
  ASSERT_TRUE(tab_shows("tab-1", "/field.html"));
  EXPECT_TRUE(gui.run_until([&] { return bar() == Json(server.url("/field.html?moved")); })) << bar();
}

// A tab a middle click opened, whose address turns out to be a file, closes
// by itself; but what the user types meanwhile in the chrome never goes to
// the page that opened it. A tab whose address bar they entered stays theirs,
// with their text; from a dialog's field, the keyboard stays in that field.
TEST_F(KeyboardOwner, WhatTheUserTypesWhileAnOpenedTabTurnsIntoAFileNeverGoesToItsOpener) {
  test::TempDir downloads;
  gui.set_download_dir(downloads.path());
  open(server.url("/opener.html"));
  ASSERT_TRUE(tab_shows("tab-1", "/opener.html"));
  const Json link = gui.value_of(tab_label("tab-1"),
                                 "const r = document.getElementById('link').getBoundingClientRect();"
                                 " return [r.left + 20, r.top + r.height / 2];");
  const auto opener_heard = [&] { return gui.value_of(tab_label("tab-1"), "return keys;"); };
  const auto file_arrives = [&](int count) {
    server.release_file();
    return gui.run_until([&] {
      int files = 0;
      for (const auto& entry : std::filesystem::directory_iterator(downloads.path())) {
        files += entry.path().filename().string().starts_with("slow") ? 1 : 0;
      }
      return files == count;
    });
  };

  // In the address bar: the tab stays, showing the new-tab page, and the bar
  // holds all that was typed.
  ASSERT_TRUE(input.middle_click(tab_label("tab-1"), link[0].get<double>(), link[1].get<double>()));
  ASSERT_TRUE(gui.run_until([&] { return selected_tab() == Json("tab-2"); }));
  ASSERT_TRUE(input.key("ctrl+l"));
  ASSERT_TRUE(input.type("my.bank"));
  ASSERT_TRUE(gui.run_until([&] { return bar() == Json("my.bank"); })) << bar();
  ASSERT_TRUE(file_arrives(1));
  // Its view gives way to the new-tab page.
  ASSERT_TRUE(
      gui.run_until([&] { return !gtk_widget_is_visible(GTK_WIDGET(gui.shell().web_view(tab_label("tab-2")))); }));
  ASSERT_TRUE(input.type("secret"));
  EXPECT_TRUE(gui.run_until([&] { return bar() == Json("my.banksecret"); })) << bar();
  EXPECT_EQ(selected_tab(), Json("tab-2"));
  EXPECT_EQ(opener_heard(), Json(""));
  keep_screenshot(gui, window(), "opened_tab_kept_with_the_users_typing");

  // In a dialog's field: the tab closes, the opener is shown, and the keys
  // stay in the field.
  ASSERT_TRUE(input.key("ctrl+1"));
  ASSERT_TRUE(gui.run_until([&] { return selected_tab() == Json("tab-1"); }));
  ASSERT_TRUE(gui.run_until([&] { return page_has_keyboard("tab-1"); }));
  ASSERT_TRUE(input.middle_click(tab_label("tab-1"), link[0].get<double>(), link[1].get<double>()));
  ASSERT_TRUE(gui.run_until([&] { return selected_tab() == Json("tab-3"); }));
  ASSERT_TRUE(input.key("ctrl+h"));
  ASSERT_TRUE(gui.run_until([&] { return js("return document.activeElement.id;") == Json("library-filter"); }));
  js("document.getElementById('library-filter').value = ''; return true;");
  ASSERT_TRUE(input.type("ab"));
  ASSERT_TRUE(file_arrives(2));
  ASSERT_TRUE(gui.run_until([&] { return selected_tab() == Json("tab-1"); }));
  ASSERT_TRUE(gui.run_until(
      [&] { return js("return document.querySelectorAll('#tabs-container [data-tab-id]').length;") == Json(2); }));
  ASSERT_TRUE(input.type("cd"));
  EXPECT_TRUE(gui.run_until([&] {
    return js("return document.getElementById('library-filter').value;") == Json("abcd");
  })) << js("return document.getElementById('library-filter').value;");
  EXPECT_EQ(opener_heard(), Json(""));
}

// Another window takes the keyboard while the user types an address, and
// gives it back: the text and the user's hold on the field are kept, while
// the page goes on moving its address. A press in the page is a leave.
TEST_F(KeyboardOwner, TypedTextOutlivesAnotherWindowTakingTheKeyboard) {
  open(server.url("/replace.html"));
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"), "location.search.startsWith('?k=')"));
  ASSERT_TRUE(click_into_chrome("search-input"));
  ASSERT_TRUE(input.key("ctrl+a"));
  ASSERT_TRUE(input.type("half typed"));
  ASSERT_TRUE(gui.run_until([&] { return bar() == Json("half typed"); }));

  GtkWidget* other = gtk_window_new();
  gtk_window_set_child(GTK_WINDOW(other), gtk_entry_new());
  gtk_window_present(GTK_WINDOW(other));
  ASSERT_TRUE(gui.run_until([&] { return !gtk_window_is_active(GTK_WINDOW(window())); }));
  ASSERT_TRUE(gui.run_until([&] { return js("return document.hasFocus();") == Json(false); }));
  settle();
  EXPECT_EQ(bar(), Json("half typed")) << "while away";
  keep_screenshot(gui, window(), "typed_address_while_another_window_has_the_keyboard");

  ASSERT_TRUE(input.focus_window(window()));
  gtk_window_destroy(GTK_WINDOW(other));
  ASSERT_TRUE(gui.run_until(
      [&] { return js("return document.hasFocus() && document.activeElement.id === 'search-input';") == Json(true); }));
  settle();
  ASSERT_TRUE(input.type(" more"));
  EXPECT_TRUE(gui.run_until([&] { return bar() == Json("half typed more"); })) << "back: " << bar();

  ASSERT_TRUE(click_into_page("tab-1"));
  EXPECT_TRUE(gui.run_until([&] {
    const auto now = page_address("tab-1");
    return bar() == Json(now) && now.find("?k=") != std::string::npos;
  })) << bar();
}

// A middle click straight after a primary one in the same page still opens
// its link in a new tab, and the page it was on stays.
TEST_F(KeyboardOwner, AMiddleClickRightAfterAPrimaryOneOpensANewTab) {
  open(server.url("/links.html"));
  ASSERT_TRUE(tab_shows("tab-1", "/links.html"));
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"), "document.getElementById('image').complete"));
  const Json link = gui.value_of(tab_label("tab-1"),
                                 "const r = document.getElementById('link').getBoundingClientRect(); "
                                 "return [r.left + 20, r.top + r.height / 2];");
  ASSERT_TRUE(input.click(tab_label("tab-1"), 300, 300));
  ASSERT_TRUE(input.middle_click(tab_label("tab-1"), link[0].get<double>(), link[1].get<double>()));
  ASSERT_TRUE(gui.run_until([&] { return selected_tab() == Json("tab-2"); })) << page_address("tab-1");
  EXPECT_TRUE(tab_shows("tab-2", "/field.html"));
  EXPECT_EQ(page_address("tab-1"), server.url("/links.html"));
}

}  // namespace
}  // namespace orvi
