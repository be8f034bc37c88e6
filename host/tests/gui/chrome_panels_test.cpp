/*
 * Exercises the library, the site popover, the user agent dialog and sign-in, comparing what the
 * page shows with the state the host has stored and the requests the fake cloud received. Tests
 * that need stored items save them before opening the chrome, because the page reads the state as
 * it starts. Most clicks are made by script and need no visible target; LibraryByHand sends real
 * pointer and key input instead, and so takes a display of its own before its window exists. Page,
 * host and service answer one another with a delay, so conditions are polled between steps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "browser/browser_state.h"
#include "browser/open_page.h"
#include "click_until.h"
#include "fixtures/fake_cloud.h"
#include "fixtures/nimbrel_service.h"
#include "fixtures/page_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::PageServer;
using test::RealInput;

// Markup that runs a script in whatever page draws it as markup.
constexpr const char* HOSTILE = R"(<img src=x onerror="document.body.dataset.pwned = 'yes'">)";

// What the page holds that a hostile text would have planted.
constexpr const char* PLANTED = R"(
  return [document.body.dataset.pwned ?? null,
          document.querySelectorAll('#library-list img, #library-list script, #bookmarks-bar img, #bookmarks-list img').length];)";

// Takes a row's whole text, labels of its buttons included, so it equals the stored address only
// where a row holds nothing else, as in the history.
constexpr const char* LIBRARY_ROWS = R"(
  return [...document.getElementById('library-list').children].map((row) => row.textContent);)";

// The chrome is left unopened here, so that a test can first store the state the page is to start
// with.
class ChromePanels : public testing::Test {
 protected:
  // Runs the element's own click() in the page, so the target may be covered or out of sight. A
  // selector without a match throws before the return.
  bool click(const std::string& selector) {
    return gui.value_of("ui", "document.querySelector(" + Json(selector).dump() + ").click(); return true;") == true;
  }

  // Reads once without waiting, so the text must already have settled when this is called.
  Json text_of(const std::string& id) {
    return gui.value_of("ui", "return document.getElementById(" + Json(id).dump() + ").textContent;");
  }

  // Opens `path` of the page server in the first tab and waits until the
  // chrome has its title.
  void open_page(const std::string& path, const std::string& title) {
    // A failed ASSERT leaves only this helper, not the test; the caller needs
    // ASSERT_NO_FATAL_FAILURE around the call to stop as well.
    ASSERT_TRUE(navigate_to(gui.app(), server.url(path), "tab-1", false).ok());
    ASSERT_TRUE(gui.run_until([&] {
      return gui.value_of("ui", "return document.querySelector('[data-tab-id=\"tab-1\"] .tab-title').textContent;") ==
             Json(title);
    }));
  }

  GuiApp gui;
  PageServer server{{{"/a", "<!doctype html><title>Page A</title><p>A"}}};
};

TEST_F(ChromePanels, TheLibraryListsTheStoredItemsFiltersThemAndShowsHostileNamesAsText) {
  BrowserState state;
  // The first address has capitals and the third has the word in a subdomain, so a filter for
  // "github" finds both only if it ignores case and looks inside the address.
  state.history = {"https://GitHub.com/orvi", "https://example.com/", "https://gist.github.com/x"};
  // The first entry has no file path: its row falls back to the address and has no buttons. The
  // second shows its path, with "Open" and "Show in Folder".
  state.downloads = {{HOSTILE, "https://files.test/evil", "", "finished"},
                     {"report.pdf", "https://files.test/report.pdf", "/tmp/report.pdf", "finished"}};
  // The long title is cut on its chip to its first 14 characters, an ellipsis and its last 13. The
  // empty title leaves a chip with the star alone, and a library row with two spaces before the
  // dash.
  state.bookmarks = {{HOSTILE, "https://bad.test/"}, {"", "https://www.news.test/"}};
  save_state(gui.app(), state);
  ASSERT_TRUE(gui.open_chrome());
  // Both chips on the bookmarks bar show that the stored state has reached the page before the
  // library is opened.
  ASSERT_TRUE(gui.wait_for_page("ui", "document.querySelectorAll('#bookmarks-list button').length === 2"));

  ASSERT_TRUE(click("#library-btn"));
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('library-modal').open"));
  // Compared with the stored list itself, so the order and the capitals have to be kept.
  EXPECT_EQ(gui.value_of("ui", LIBRARY_ROWS), Json(state.history));
  // A keystroke shows the rows it keeps as they were: the first one is the
  // same element.
  ASSERT_EQ(gui.value_of("ui", R"(
    const first = document.getElementById('library-list').firstElementChild;
    const filter = document.getElementById('library-filter');
    filter.value = '  GitHub ';
    filter.dispatchEvent(new Event('input'));
    return document.getElementById('library-list').firstElementChild === first;)"),
            true);
  EXPECT_EQ(gui.value_of("ui", LIBRARY_ROWS), Json::array({"https://GitHub.com/orvi", "https://gist.github.com/x"}));

  // The downloads list has a filter of its own: both entries, the one with a
  // file with its buttons.
  ASSERT_TRUE(click("[data-lib-tab='downloads']"));
  EXPECT_EQ(gui.value_of("ui", R"(
    return [...document.querySelectorAll('#library-list > div')].map(
        (row) => [row.querySelector('.font-medium').textContent, row.querySelector('.text-xs').textContent,
                  [...row.querySelectorAll('button')].map((b) => b.textContent)]);)"),
            Json::array(
                {Json::array({std::string(HOSTILE) + " (finished)", "https://files.test/evil", Json::array()}),
                 Json::array({"report.pdf (finished)", "/tmp/report.pdf", Json::array({"Open", "Show in Folder"})})}));

  ASSERT_TRUE(click("[data-lib-tab='bookmarks']"));
  EXPECT_EQ(gui.value_of("ui",
                         "return [...document.querySelectorAll('#library-list > div > button:first-child')]"
                         ".map((b) => b.textContent);"),
            Json::array({std::string("★ ") + HOSTILE + " — https://bad.test/", "★  — https://www.news.test/"}));
  // The chip keeps the long name's start and end.
  EXPECT_EQ(gui.value_of("ui", "return [...document.querySelectorAll('#bookmarks-list button')].map((b) => b.textContent);"),
            Json::array({R"(★ <img src=x one…ned = 'yes'">)", "★ "}));
  // The images are counted in what is drawn now, but the mark a script leaves on the body outlasts
  // a change of list, so this one look covers the downloads too.
  EXPECT_EQ(gui.value_of("ui", PLANTED), Json::array({nullptr, 0}));

  // Removing a bookmark from the library reaches the state file.
  ASSERT_TRUE(click("#library-list > div:first-child button:last-child"));
  ASSERT_TRUE(gui.run_until([&] { return load_state(gui.app()).bookmarks.size() == 1; }));
  // The first row was the hostile bookmark, so the one with the empty title must be left.
  EXPECT_EQ(load_state(gui.app()).bookmarks[0].url, "https://www.news.test/");
  ASSERT_TRUE(gui.wait_for_page("ui", "document.querySelectorAll('#library-list > div').length === 1"));
}

TEST_F(ChromePanels, AStoredBlockShowsInTheSitePopoverAndAChangeReachesTheStateFile) {
  const std::string origin = server.url("/a").substr(0, server.url("/a").size() - 2);
  BrowserState state;
  state.site_permissions[origin]["camera"] = "block";
  // A decision for the same host without the port is another origin's.
  state.site_permissions["http://127.0.0.1"]["microphone"] = "allow";
  save_state(gui.app(), state);
  ASSERT_TRUE(gui.open_chrome());
  ASSERT_NO_FATAL_FAILURE(open_page("/a", "Page A"));

  ASSERT_TRUE(click("#security-btn"));
  ASSERT_TRUE(gui.wait_for_page("ui", "!document.getElementById('site-popover').classList.contains('hidden')"));
  EXPECT_EQ(text_of("site-popover-origin"), origin);
  EXPECT_EQ(text_of("site-popover-status"), "Connection is not secure (HTTP)");
  // Only the camera has a decision for this origin; the other three show "ask". The microphone
  // would read "allow" if the port were ignored in the lookup.
  EXPECT_EQ(gui.value_of("ui",
                         "return [...document.querySelectorAll('[data-perm-kind]')].map((s) => [s.dataset.permKind, "
                         "s.value, s.disabled]);"),
            Json::parse(R"([["camera", "block", false], ["microphone", "ask", false], ["geolocation", "ask", false],
                            ["notifications", "ask", false]])"));

  // Setting a value from a script fires no event, so the change event is sent by hand; without it
  // the page would not notice the new choice.
  ASSERT_EQ(gui.value_of("ui", R"(
    const camera = document.querySelector('[data-perm-kind="camera"]');
    camera.value = 'allow';
    camera.dispatchEvent(new Event('change'));
    return true;)"),
            true);
  EXPECT_TRUE(gui.run_until([&] { return load_state(gui.app()).site_permissions[origin]["camera"] == "allow"; }));
  // Closed and opened again, the popover shows the decision just made.
  ASSERT_TRUE(click("#security-btn"));
  // The same button opens and closes the popover, so each click is waited for before the next.
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('site-popover').classList.contains('hidden')"));
  ASSERT_TRUE(click("#security-btn"));
  ASSERT_TRUE(gui.wait_for_page("ui", "!document.getElementById('site-popover').classList.contains('hidden')"));
  EXPECT_EQ(gui.value_of("ui", "return document.querySelector('[data-perm-kind=\"camera\"]').value;"), "allow");

  // A click on the new-tab page closes the popover.
  ASSERT_TRUE(click("#new-tab-page"));
  EXPECT_TRUE(gui.wait_for_page("ui", "document.getElementById('site-popover').classList.contains('hidden')"));
}

TEST_F(ChromePanels, APresetAppliedFromTheUserAgentDialogIsStoredAndNamedByTheBadge) {
  ASSERT_TRUE(gui.open_chrome());
  // "ORVI" is the badge when no user agent is stored; the reset at the end must bring it back.
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('ua-btn').textContent === 'ORVI'"));
  ASSERT_TRUE(click("#ua-btn"));
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('ua-modal').open"));
  ASSERT_TRUE(click("[data-ua-preset='safari']"));
  ASSERT_TRUE(click("#ua-form button[type='submit']"));
  // The closed dialog is taken as the sign that the choice is stored: the state below is read
  // once, without polling.
  ASSERT_TRUE(gui.wait_for_page("ui", "!document.getElementById('ua-modal').open"));
  EXPECT_EQ(text_of("ua-btn"), "SAFARI");
  const auto saved = load_state(gui.app()).user_agent;
  // Guards the dereference in the next check.
  ASSERT_TRUE(saved.has_value());
  // Looks for one telling part, so the rest of the preset's text may change without breaking this.
  EXPECT_NE(saved->find("Version/18.0 Safari/605.1.15"), std::string::npos);

  ASSERT_TRUE(click("#ua-btn"));
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('ua-modal').open"));
  ASSERT_TRUE(click("#ua-reset-btn"));
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('ua-btn').textContent === 'ORVI'"));
  // A reset leaves no value at all, which is different from an empty string.
  EXPECT_FALSE(load_state(gui.app()).user_agent.has_value());
}

// The library as a person uses it: real clicks and keys in the real window.
class LibraryByHand : public testing::Test {
 protected:
  void SetUp() override {
    BrowserState state;
    state.history = {"https://github.com/orvi", "https://example.com/", "https://docs.test/guide"};
    // The names differ in their digit alone, so typing "3" later leaves file-3.zip and nothing
    // else.
    for (int i = 1; i <= 5; ++i) {
      const std::string name = "file-" + std::to_string(i) + ".zip";
      state.downloads.push_back({name, "https://files.test/" + name, "/tmp/" + name, "finished"});
    }
    save_state(gui.app(), state);
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(gui.wait_for_page("ui", "document.querySelector('#tabs-container [data-tab-id]')"));
  }

  Json js(const std::string& body) { return gui.value_of("ui", body); }

  // Aims at the element's centre: one 100 wide and 20 high at left 10, top 40 is clicked at (60,
  // 50). The place is measured once, before the click, so the element must have stopped moving.
  // `taken` tells whether the click had its effect. If the script gives no array, as for an
  // element that is not there, the result is false and nothing is clicked.
  bool click(const std::string& selector, const std::function<bool()>& taken) {
    const Json at = js("const r = document.querySelector(" + Json(selector).dump() +
                       ").getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];");
    return at.is_array() && test::click_until(gui, input, "ui", at[0].get<double>(), at[1].get<double>(), taken);
  }

  // The name goes into the attribute selector without quotes, so it has to be a plain word such as
  // history.
  bool shows(const std::string& list) {
    return js("return document.getElementById('library-modal').open && "
              "document.querySelector('[data-lib-tab=" +
              list + "]').classList.contains('btn-primary');") == true;
  }

  // What the list shows: each row's first line.
  Json rows() {
    // A download's row gives its first line, such as "file-1.zip (finished)", without path or
    // buttons; a history row has no such line and gives its whole text, the address.
    return js(R"(return [...document.getElementById('library-list').children].map(
        (row) => (row.querySelector('.font-medium') ?? row).textContent);)");
  }

  Json filter() { return js("return document.getElementById('library-filter').value;"); }

  // The page takes typed keys and clicks in queues of their own: a click
  // must wait until the keys before it have arrived.
  bool filter_becomes(const std::string& text) {
    return gui.run_until([&] { return filter() == text; }, std::chrono::seconds(10));
  }

  bool rows_become(const Json& expected) {
    return gui.run_until([&] { return rows() == expected; }, std::chrono::seconds(10));
  }

  const Json all_downloads = Json::array({"file-1.zip (finished)", "file-2.zip (finished)", "file-3.zip (finished)",
                                          "file-4.zip (finished)", "file-5.zip (finished)"});
  // Members are initialised in the order they are declared, so this stands above `gui`: the comma
  // expression switches the display first and then yields true. Moved below, it would come after
  // the application had been set up.
  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui;
  // Built from the application's shell, so it has to follow `gui`.
  RealInput input{gui.shell()};
};

TEST_F(LibraryByHand, AFilterBelongsToItsListAndEveryOpeningStartsWithoutOne) {
  ASSERT_TRUE(click("#library-btn", [&] { return shows("history"); }));
  // Opening the library puts the focus in the filter, so the keys can be typed without a click
  // there first.
  ASSERT_TRUE(gui.wait_for_page("ui", "document.activeElement.id === 'library-filter'"));
  ASSERT_TRUE(input.type("github"));
  ASSERT_TRUE(filter_becomes("github"));
  ASSERT_TRUE(rows_become(Json::array({"https://github.com/orvi"})));

  // Downloads, in the same opening: all of them under a filter of their own.
  ASSERT_TRUE(click("[data-lib-tab=downloads]", [&] { return shows("downloads"); }));
  EXPECT_TRUE(rows_become(all_downloads)) << rows().dump();
  EXPECT_EQ(filter(), "");
  // The click on the list's button took the focus away from the filter, so it is clicked again
  // before typing.
  ASSERT_TRUE(click("#library-filter", [&] { return js("return document.activeElement.id;") == "library-filter"; }));
  ASSERT_TRUE(input.type("3"));
  ASSERT_TRUE(filter_becomes("3"));
  EXPECT_TRUE(rows_become(Json::array({"file-3.zip (finished)"}))) << rows().dump();
  // Back to the history, which kept its own.
  ASSERT_TRUE(click("[data-lib-tab=history]", [&] { return shows("history"); }));
  // "3" was typed for the downloads in between; the history must still have its own text and its
  // one row.
  EXPECT_EQ(filter(), "github");
  EXPECT_EQ(rows(), Json::array({"https://github.com/orvi"}));

  // Closed and opened again on the downloads: nothing is filtered.
  ASSERT_TRUE(input.key("Escape"));
  ASSERT_TRUE(gui.wait_for_page("ui", "!document.getElementById('library-modal').open"));
  // Reopens straight on the downloads, although the history was the list last shown.
  ASSERT_TRUE(input.key("ctrl+j"));
  ASSERT_TRUE(gui.run_until([&] { return shows("downloads"); }));
  EXPECT_TRUE(rows_become(all_downloads)) << rows().dump();
  EXPECT_EQ(filter(), "");
  test::keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))),
                        "library_downloads_after_a_history_filter");
  // Both lists had a filter before the dialog closed, so the one not shown at reopening is checked
  // as well.
  ASSERT_TRUE(click("[data-lib-tab=history]", [&] { return shows("history"); }));
  EXPECT_EQ(filter(), "");
  EXPECT_TRUE(rows_become(Json::array({"https://github.com/orvi", "https://example.com/", "https://docs.test/guide"})));
}

class ChromeSignIn : public testing::Test {
 protected:
  // Sets the address only. The chrome is opened by each test, which leaves room to replace a reply
  // of the cloud beforehand.
  void SetUp() override { gui.app().cloud_base_url = cloud.base_url(); }

  test::FakeCloud cloud;  // outlives the application, whose tasks may still call it
  // Declared between the cloud it works on and the application, so that both are still there while
  // the application is destroyed.
  test::NimbrelService service{cloud};
  GuiApp gui;
};

TEST_F(ChromeSignIn, AQrSignInShowsTheUserOnTheAccountButtonAndSignOutClearsIt) {
  ASSERT_TRUE(gui.open_chrome());
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('auth-btn-label').textContent === 'Sign in'"));
  ASSERT_EQ(gui.value_of("ui", "document.getElementById('auth-btn').click(); return true;"), true);
  // The dashes hold the place of the code until the service has sent one.
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('auth-pin').textContent !== '----'"));
  // The code is drawn by an image with a blob address, with no SVG element in the page itself, and
  // the button for signing in through the browser can be used.
  EXPECT_EQ(gui.value_of("ui", R"(
    const box = document.getElementById('auth-qr-container');
    return [box.querySelector('img').src.startsWith('blob:'), box.querySelectorAll('svg').length,
            document.getElementById('auth-browser-btn').disabled];)"),
            Json::array({true, 0, false}));
  // The count shows that the click above started exactly one sign-in.
  ASSERT_EQ(service.confirm_qr_sign_ins(), 1U);
  // Nothing more is clicked: the page has to learn of the confirmation by itself.
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('auth-btn-label').textContent === 'Alice Example'"));
  // The dialog has closed, and the sign-out button is no longer hidden.
  EXPECT_EQ(gui.value_of("ui", R"(
    return [document.getElementById('auth-modal').open,
            document.getElementById('auth-logout-btn').classList.contains('hidden')];)"),
            Json::array({false, false}));

  ASSERT_EQ(gui.value_of("ui", "document.getElementById('auth-logout-btn').click(); return true;"), true);
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('auth-btn-label').textContent === 'Sign in'"));
  // A default Json is null, which is how the host reports that nobody is signed in.
  EXPECT_EQ(gui.invoke("get_auth_session").value(), Json());
}

TEST_F(ChromeSignIn, APasskeyFailureOnTheServicesOwnPageStartsOneSignIn) {
  ASSERT_TRUE(gui.open_chrome());
  ASSERT_TRUE(navigate_to(gui.app(), cloud.url("/"), "tab-1", false).ok());
  // The page must have loaded before the script below sends its events, or there would be nobody
  // to hear them.
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-1"));
  // However often the page reports, one sign-in is under way.
  ASSERT_EQ(gui.value_of("browser-tab-tab-1", R"(
    for (let i = 0; i < 3; ++i) {
      dispatchEvent(new CustomEvent('orvi-page-request', {detail: 'redevazezir://passkey-fallback?url='}));
      await new Promise((next) => setTimeout(next, 30));
    }
    return true;)"),
            true);
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('auth-pin').textContent !== '----'"));
  // The condition is never true, so this runs the main loop for a full second and gives a late
  // second sign-in time to show itself.
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(gui.value_of("ui", "return document.getElementById('auth-modal').open;"), true);
  // The page reported three times, 30 ms apart, yet one session was asked for.
  EXPECT_EQ(cloud.requests_to("POST", "/api/qr-login/session").size(), 1u);
}

TEST_F(ChromeSignIn, AHostileQrCodeIsShownAsAnImageAndRunsNothing) {
  // Set before the chrome opens, so the first sign-in already gets this reply. The load handler
  // and the script element leave different marks, "svg" and "script", so a failure tells which of
  // them ran. Both reach for `parent`, the page around them, in case the code is shown as a
  // document of its own.
  cloud.on(
      "POST", "/api/qr-login/session",
      test::CloudReply::json(
          {{"ok", true},
           {"token", "t0"},
           {"code", "123456"},
           {"login_url", cloud.url("/qr/t0")},
           {"qr_svg", R"(<svg xmlns="http://www.w3.org/2000/svg" onload="parent.document.body.dataset.pwned='svg'">)"
                      R"(<script>parent.document.body.dataset.pwned='script'</script></svg>)"},
           {"expires_in", 300}}));
  ASSERT_TRUE(gui.open_chrome());
  ASSERT_EQ(gui.value_of("ui", "document.getElementById('auth-btn').click(); return true;"), true);
  // This code comes from the reply above, so seeing it proves that the hostile picture was the one
  // delivered.
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('auth-pin').textContent === '123456'"));
  // The image must have finished loading, or the check below could pass before its content had any
  // chance to run.
  ASSERT_TRUE(gui.wait_for_page("ui", "document.querySelector('#auth-qr-container img').complete"));
  // SVG elements elsewhere in the chrome are allowed; only those inside the code's box, or ones
  // holding a script, are counted.
  EXPECT_EQ(gui.value_of("ui", R"(
    return [document.body.dataset.pwned ?? null, document.querySelectorAll('svg script, #auth-qr-container svg').length];)"),
            Json::array({nullptr, 0}));
}

}  // namespace
}  // namespace orvi
