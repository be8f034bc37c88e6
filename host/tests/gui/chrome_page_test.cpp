#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/open_page.h"
#include "fixtures/fake_site.h"
#include "fixtures/page_server.h"
#include "gui_app.h"
#include "click_until.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::keep_screenshot;
using test::PageServer;
using test::RealInput;

// The title a hostile page gives itself: markup that runs a script in
// whatever page draws it as markup.
constexpr const char* HOSTILE_TITLE = R"(<img src=x onerror="document.body.dataset.pwned = 'yes'">)";

// The strip's chips as [id, label, selected].
constexpr const char* CHIPS = R"(
  return [...document.querySelectorAll('#tabs-container [data-tab-id]')].map(
      (chip) => [chip.dataset.tabId, chip.querySelector('.tab-title').textContent, chip.getAttribute('aria-selected')]);)";

std::vector<std::string> saved_ids(App& app) {
  std::vector<std::string> ids;
  for (const auto& tab : load_state(app).saved_tabs) ids.push_back(tab.id);
  return ids;
}

class ChromePage : public testing::Test {
 protected:
  // Real clicks and keys need a display no other test's windows share, taken
  // before GTK opens one.
  explicit ChromePage(bool own_display = false) : own_display_(own_display && (test::use_own_display(), true)) {}

  // Notes the command of every call the chrome makes, then answers it as the
  // program does.
  void record_commands() {
    gui.shell().set_invocation_handler([this](shell::Invocation call) {
      if (call.command.rfind("plugin:", 0) != 0) commands.push_back(call.command);
      handle_invocation(gui.app(), std::move(call));
    });
  }

  void seed_saved_tabs() {
    BrowserState state;
    state.saved_tabs = {{"tab-3", "Three", server.url("/a"), false, false},
                        {"tab-7", "Seven", server.url("/b"), true, false}};
    state.active_tab_id = "tab-7";
    save_state(gui.app(), state);
  }

  bool wait_for_chips(std::size_t count) {
    return gui.run_until([&] { return gui.value_of("ui", CHIPS).size() == count; });
  }

  Json chips() { return gui.value_of("ui", CHIPS); }

  const bool own_display_;
  GuiApp gui;
  PageServer server{{{"/a", "<!doctype html><title>Page A</title><p>A"},
                     {"/b", "<!doctype html><title>Page B</title><p>B"},
                     {"/hostile", std::string("<!doctype html><title>") + HOSTILE_TITLE + "</title><p>hostile"}}};
  std::vector<std::string> commands;
};

TEST_F(ChromePage, StartsUpInOrderAndRestoresTheSavedTabsButNeverAPrivateOne) {
  seed_saved_tabs();
  record_commands();
  ASSERT_TRUE(gui.open_chrome());
  ASSERT_TRUE(wait_for_chips(2));
  ASSERT_GE(commands.size(), 4U);
  EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4),
            (std::vector<std::string>{"sync_browser_bounds", "get_auth_session", "request_notification_permission",
                                      "get_browser_state"}));
  // The active tab loads its page and takes its title; the other waits.
  EXPECT_TRUE(gui.run_until([&] {
    return chips() == Json::parse(R"([["tab-3", "Three", "false"], ["tab-7", "Page B", "true"]])");
  })) << chips();
  EXPECT_TRUE(gui.run_until([&] { return active_tab_id(gui.app()) == "tab-7"; }));

  // A private tab is shown, minted above the restored ids, but never stored.
  ASSERT_EQ(gui.value_of("ui", "document.getElementById('new-private-tab-btn').click(); return true;"), true);
  ASSERT_TRUE(wait_for_chips(3));
  EXPECT_EQ(chips()[2], Json::parse(R"(["tab-8", "Private Tab", "true"])"));
  // Its lock, drawn by the chrome itself with no font to carry it.
  EXPECT_TRUE(gui.wait_for_page("ui", "document.querySelector('[data-tab-id=\"tab-8\"] .tab-private svg')"));
  keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "chrome_private_tab");
  EXPECT_TRUE(gui.run_until([&] { return active_tab_id(gui.app()) == "tab-8"; }));
  EXPECT_EQ(saved_ids(gui.app()), (std::vector<std::string>{"tab-3", "tab-7"}));
  EXPECT_EQ(load_state(gui.app()).active_tab_id, "tab-3");

  // A new start of the chrome brings back the ordinary tabs only.
  ASSERT_EQ(gui.value_of("ui", "location.reload(); return true;"), true);
  ASSERT_TRUE(gui.wait_for_page("ui", "document.querySelectorAll('#tabs-container [data-tab-id]').length === 2"));
  EXPECT_TRUE(gui.run_until([&] {
    return chips() == Json::parse(R"([["tab-3", "Page A", "true"], ["tab-7", "Page B", "false"]])");
  })) << chips();
}

TEST_F(ChromePage, AHostileTitleIsShownAsTextAndRunsNothing) {
  ASSERT_TRUE(gui.open_chrome());
  ASSERT_TRUE(wait_for_chips(1));
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/hostile"), "tab-1", false).ok());
  ASSERT_TRUE(gui.run_until([&] { return chips()[0][1] == Json(HOSTILE_TITLE); }));
  EXPECT_EQ(gui.value_of("ui", R"(
    return [
      document.body.dataset.pwned ?? null,
      [...document.querySelectorAll('#tabs-container img')].filter((i) => !i.matches('.tab-favicon')).length,
      document.querySelector('[data-tab-id="tab-1"]').title,
    ];)"),
            Json::array({nullptr, 0, HOSTILE_TITLE}));
  EXPECT_TRUE(gui.run_until([&] {
    const auto saved = load_state(gui.app()).saved_tabs;
    return saved.size() == 1 && saved[0].title == HOSTILE_TITLE;
  }));
  keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "chrome_hostile_title");
}

class ChromePageInput : public ChromePage {
 protected:
  ChromePageInput() : ChromePage(true) {}
  RealInput input{gui.shell()};
};

TEST_F(ChromePageInput, AClickOnAChipsCloseButtonClosesThatTab) {
  seed_saved_tabs();
  record_commands();
  ASSERT_TRUE(gui.open_chrome());
  ASSERT_TRUE(wait_for_chips(2));
  // The splash lies over the page until it has faded out.
  ASSERT_TRUE(gui.wait_for_page("ui", "!document.getElementById('app-splash-screen')"));
  // The restored active tab's page has loaded and named it.
  ASSERT_TRUE(gui.run_until([&] { return chips()[1][1] == "Page B"; })) << chips();
  const Json at = gui.value_of("ui", R"(
    const r = document.querySelector('[data-tab-id="tab-3"] .tab-close').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];)");
  ASSERT_TRUE(input.click("ui", at[0].get<double>(), at[1].get<double>()));
  ASSERT_TRUE(wait_for_chips(1));
  EXPECT_EQ(chips(), Json::parse(R"([["tab-7", "Page B", "true"]])"));
  EXPECT_NE(std::find(commands.begin(), commands.end(), "close_tab"), commands.end());
  EXPECT_TRUE(gui.run_until([&] { return saved_ids(gui.app()) == std::vector<std::string>{"tab-7"}; }));
  keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "chrome_after_close");
}

// Restored tabs load their pages: the active one at start, another when it is
// first chosen, and one still waiting when "Reload Tab" is chosen for it; no
// page is asked for twice.
TEST_F(ChromePageInput, RestoredTabsLoadTheirPagesWhenFirstShownAndOnlyOnce) {
  const auto page = [](const std::string& title) {
    return test::SiteResource{200, "text/html; charset=utf-8", "<!doctype html><title>" + title + "</title><p>" + title};
  };
  test::SiteHost site({{"/one", page("One")}, {"/two", page("Two")}, {"/three", page("Three")}});
  const auto asked = [&] {
    std::vector<std::string> paths;
    for (const auto& request : site.requests()) paths.push_back(request.path);
    return paths;
  };
  BrowserState saved;
  saved.saved_tabs = {{"tab-1", "Saved one", site.url("/one"), false, false},
                      {"tab-2", "Saved two", site.url("/two"), false, false},
                      {"tab-3", "Saved three", site.url("/three"), false, false}};
  saved.active_tab_id = "tab-2";
  save_state(gui.app(), saved);

  ASSERT_TRUE(gui.open_chrome());
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-2", "location.pathname === '/two'"));
  ASSERT_TRUE(gui.run_until([&] {
    return chips() == Json::parse(R"([["tab-1", "Saved one", "false"], ["tab-2", "Two", "true"],
                                      ["tab-3", "Saved three", "false"]])");
  })) << chips();
  EXPECT_EQ(gui.value_of("ui", "return document.getElementById('search-input').value;"), site.url("/two"));
  EXPECT_EQ(asked(), std::vector<std::string>{"/two"});

  // A click on the third chip loads its page.
  ASSERT_TRUE(gui.wait_for_page("ui", "!document.getElementById('app-splash-screen')"));
  const auto chip_centre = [&](const std::string& id) {
    const Json at = gui.value_of("ui", "const r = document.querySelector('[data-tab-id=\"" + id +
                                           "\"] .tab-title').getBoundingClientRect();"
                                           "return [r.left + r.width / 2, r.top + r.height / 2];");
    return std::pair{at[0].get<double>(), at[1].get<double>()};
  };
  const auto choose = [&](const std::string& id) {
    const auto [x, y] = chip_centre(id);
    return test::click_until(gui, input, "ui", x, y, [&] { return active_tab_id(gui.app()) == id; });
  };
  ASSERT_TRUE(choose("tab-3"));
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-3", "location.pathname === '/three'"));
  ASSERT_TRUE(gui.run_until([&] { return chips()[2][1] == "Three"; })) << chips();
  EXPECT_EQ(asked(), (std::vector<std::string>{"/two", "/three"}));

  // "Reload Tab" on the first, still waiting, loads it once.
  const auto [x, y] = chip_centre("tab-1");
  ASSERT_EQ(gui.value_of("ui", "document.querySelector('[data-tab-id=\"tab-1\"]').dispatchEvent(new MouseEvent("
                               "'contextmenu', {bubbles: true, cancelable: true, clientX: " +
                                   std::to_string(x) + ", clientY: " + std::to_string(y) +
                                   "})); document.querySelector('[data-tab-action=\"reload\"]').click(); return true;"),
            true);
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-1", "location.pathname === '/one'"));
  ASSERT_TRUE(gui.run_until([&] { return chips()[0][1] == "One"; })) << chips();

  // Back on a tab that has its page, nothing is asked for again.
  ASSERT_TRUE(choose("tab-2"));
  ASSERT_TRUE(gui.run_until([&] { return gui.shell().is_mapped("browser-tab-tab-2"); }));
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(asked(), (std::vector<std::string>{"/two", "/three", "/one"}));
  EXPECT_EQ(gui.value_of("ui", "return document.getElementById('search-input').value;"), site.url("/two"));
  keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))), "restored_tabs");
}

// Twenty tabs of a local site with short titles fill more than the strip's
// width. Their chips settle after each redraw, as their favicons fail to load
// and their pages load and name them: the active chip stays whole in sight
// through that, and through a change of the window's size.
TEST_F(ChromePageInput, TheActiveChipComesIntoSightAndTheWheelScrollsTheStrip) {
  BrowserState saved;
  for (int i = 1; i <= 20; ++i) {
    const std::string n = std::to_string(i);
    saved.saved_tabs.push_back({"tab-" + n, "Tab " + n, server.url("/a?" + n), i == 1, i == 2});
  }
  saved.active_tab_id = "tab-10";
  save_state(gui.app(), saved);
  ASSERT_TRUE(gui.open_chrome());
  ASSERT_TRUE(wait_for_chips(20));
  ASSERT_TRUE(gui.wait_for_page("ui", "!document.getElementById('app-splash-screen')"));
  // Whether the chip lies wholly inside the strip, which ends before the
  // new-tab buttons, as a person sees it.
  const auto in_sight = [&](const std::string& id) {
    return gui.value_of("ui", R"(
      const strip = document.getElementById('tabs-container').getBoundingClientRect();
      const chip = document.querySelector('[data-tab-id=")" +
                                  id + R"("]').getBoundingClientRect();
      const buttons = document.getElementById('new-tab-btn').getBoundingClientRect();
      return chip.left >= strip.left - 0.5 && chip.right <= Math.min(strip.right, buttons.left) + 0.5;)") == true;
  };
  // The chips are done changing size: no page loading, no favicon waited for.
  const auto settled_in_sight = [&](const std::string& id) {
    return gui.run_until([&] {
      return gui.value_of("ui", R"(const strip = document.getElementById('tabs-container');
        return !strip.querySelector('.loading') && [...strip.querySelectorAll('img')].every((i) => i.complete);)") ==
                 true &&
             in_sight(id);
    });
  };
  const auto active_is = [&](const std::string& id) {
    return gui.run_until([&] { return active_tab_id(gui.app()) == id; });
  };
  ASSERT_TRUE(active_is("tab-10"));
  EXPECT_TRUE(settled_in_sight("tab-10"));
  EXPECT_FALSE(in_sight("tab-1"));
  keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "strip_tenth_tab_active");

  // Keys go to the browser once its page has been clicked.
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-10", "document.readyState === 'complete'"));
  ASSERT_TRUE(test::click_until(gui, input, "browser-tab-tab-10", 40, 40, [&] {
    return gui.value_of("browser-tab-tab-10", "return document.hasFocus();") == true;
  }));
  // Out to the first, back to the ninth, then leftwards one by one.
  for (const auto& [keys, id] : std::vector<std::pair<std::string, std::string>>{
           {"ctrl+1", "tab-1"}, {"ctrl+9", "tab-9"}, {"ctrl+3", "tab-3"}, {"ctrl+2", "tab-2"}, {"ctrl+9", "tab-9"}}) {
    ASSERT_TRUE(input.key(keys));
    ASSERT_TRUE(active_is(id)) << keys;
    EXPECT_TRUE(settled_in_sight(id)) << keys;
    if (id == "tab-2") keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "strip_moved_left");
  }

  // The window narrowed with the active chip at the strip's right end, and
  // widened again.
  const auto size = gui.shell().inner_size("main");
  ASSERT_TRUE(size.ok());
  ASSERT_TRUE(gui.shell().resize_window("main", 640, static_cast<int>(size->height)).ok());
  ASSERT_TRUE(gui.run_until([&] { return gui.value_of("ui", "return window.innerWidth;") == 640; }));
  EXPECT_TRUE(settled_in_sight("tab-9"));
  keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))), "strip_at_640");
  ASSERT_TRUE(gui.shell().resize_window("main", static_cast<int>(size->width), static_cast<int>(size->height)).ok());
  ASSERT_TRUE(gui.run_until([&] { return gui.value_of("ui", "return window.innerWidth;") == size->width; }));
  EXPECT_TRUE(settled_in_sight("tab-9"));

  // The ordinary wheel, turned down over the strip, brings the last chip
  // into sight; a click on it makes it active where it is.
  const Json strip = gui.value_of("ui", R"(const r = document.getElementById('tabs-container').getBoundingClientRect();
                                           return [r.left + r.width / 2, r.top + r.height / 2];)");
  const auto scrolled = [&] {
    return gui.value_of("ui", "return document.getElementById('tabs-container').scrollLeft;");
  };
  const Json before = scrolled();
  ASSERT_FALSE(in_sight("tab-20"));
  ASSERT_TRUE(input.wheel("ui", strip[0].get<double>(), strip[1].get<double>(), 20));
  EXPECT_TRUE(gui.run_until([&] { return in_sight("tab-20"); })) << before << " " << scrolled();
  EXPECT_EQ(active_tab_id(gui.app()), "tab-9");
  keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "strip_after_wheel");
  const Json last = gui.value_of("ui", R"(const r = document.querySelector('[data-tab-id="tab-20"] .tab-title')
                                                        .getBoundingClientRect();
                                          return [r.left + r.width / 2, r.top + r.height / 2];)");
  ASSERT_TRUE(test::click_until(gui, input, "ui", last[0].get<double>(), last[1].get<double>(),
                                [&] { return active_tab_id(gui.app()) == "tab-20"; }));
  EXPECT_TRUE(in_sight("tab-20"));

  // Wheeled back, the strip stays where the wheel put it while the active
  // tab stays: neither a redraw nor the chips settling pull it back.
  ASSERT_TRUE(settled_in_sight("tab-20"));
  ASSERT_TRUE(input.wheel("ui", strip[0].get<double>(), strip[1].get<double>(), -40));
  EXPECT_TRUE(gui.run_until([&] { return in_sight("tab-1"); }));
  ASSERT_EQ(gui.value_of("ui", R"(document.querySelector('[data-tab-id="tab-20"]').dispatchEvent(
                                    new MouseEvent('contextmenu', {bubbles: true, clientX: 50, clientY: 50}));
                                  document.querySelector('[data-tab-action="pin"]').click(); return true;)"),
            true);
  ASSERT_TRUE(gui.wait_for_page("ui", R"(document.querySelector('[data-tab-id="tab-20"] .tab-pin'))"));
  EXPECT_TRUE(settled_in_sight("tab-1"));
  // The pin and mute marks are drawn by the chrome itself, with no font
  // to carry them.
  EXPECT_EQ(gui.value_of("ui", R"(return ['tab-1 .tab-pin', 'tab-2 .tab-muted'].map((mark) => {
              const [id, part] = mark.split(' ');
              const shape = document.querySelector(`[data-tab-id="${id}"] ${part} svg`);
              return shape ? shape.getBoundingClientRect().width : 0;
            });)"),
            Json::array({12, 12}));
  keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "strip_marks");
}

}  // namespace
}  // namespace orvi
