// A page makes the browser act only through the user: it opens no tab and
// starts no program by itself, however it asks, while the user's own clicks
// still work.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/data_folders.h"
#include "browser/open_page.h"
#include "click_until.h"
#include "fixtures/local_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"
#include "shell/gtk/gio_opener.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::LocalServer;
using test::RealInput;

// Tries every way a page has to open tabs by itself: the address the
// browser's own watcher sends, from the page and from a frame of another
// host, naming web addresses and the kinds of text that once became searches;
// the watcher's channel; and clicks of its own making on a link.
constexpr const char* LINKS = R"(<!doctype html><title>Links</title>
  <style>body { font: 32px/2 sans-serif; margin: 30px; } a { display: block; width: 10em; }</style>
  <a id="next" href="/next?from=links">Next page</a>
  <a id="mail" href="mailto:someone@example.com">Write</a>
  <iframe id="frame" width="300" height="60"></iframe>
  <script>
    const pause = () => new Promise((next) => setTimeout(next, 150));
    window.forge = async (frameAddress) => {
      const tries = [];
      for (const url of [location.origin + '/forged', 'javascript:alert(1)', 'data:text/html,<p>x',
                         'about:blank', 'view-source:' + location.origin + '/', 'some words']) {
        location.href = 'redevazezir://open-tab?url=' + encodeURIComponent(url);
        await pause();
      }
      const handlers = window.webkit && window.webkit.messageHandlers;
      try { handlers.orviNewTabLinks.postMessage('redevazezir://open-tab?url=' + encodeURIComponent(location.origin));
            tries.push('posted'); }
      catch (e) { tries.push('refused'); }
      document.getElementById('frame').src = frameAddress;
      await new Promise((next) => setTimeout(next, 1000));
      return tries;
    };
    window.clickOwn = async () => {
      const link = document.getElementById('next');
      for (const type of ['click', 'auxclick']) link.addEventListener(type, (e) => e.preventDefault(), {once: true});
      link.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, button: 0, ctrlKey: true}));
      link.dispatchEvent(new MouseEvent('auxclick', {bubbles: true, cancelable: true, button: 1}));
      await pause();
      return true;
    };
  </script>)";

// Once the user has pressed in it, makes the engine click for it with Ctrl
// held, trusted: a label hands a click of the page's making on to its
// control, which sits inside a link to an address of the page's choice. It
// does so on a timer, and at once in its handlers of the user's own presses,
// before their clicks come.
constexpr const char* FORWARDING = R"(<!doctype html><title>Forwarding</title>
  <style>body { font: 32px/2 sans-serif; margin: 30px; } a { display: block; width: 10em; }</style>
  <a id="next" href="/next?from=forwarding">Next page</a>
  <a id="third" href="/third?from=forwarding">Third page</a>
  <p id="blank">Nothing to click here.</p>
  <a href="/forged"><input id="control" type="checkbox"></a>
  <label id="label" for="control">label</label>
  <script>
    window.forged = 0;
    const forward = () => {
      document.getElementById('label').dispatchEvent(
          new MouseEvent('click', {bubbles: true, cancelable: true, ctrlKey: true, detail: 1}));
      ++window.forged;
    };
    let timer = 0;
    const start = () => {
      forward();
      if (!timer) timer = setInterval(forward, 200);
    };
    for (const type of ['mousedown', 'mouseup']) addEventListener(type, start, true);
    // The label's click takes the focus to its control.
    window.stop = () => clearInterval(timer);
  </script>)";

// A frame of another host that asks for tabs as soon as it loads.
constexpr const char* FRAME = R"(<!doctype html><script>
  location.href = 'redevazezir://open-tab?url=' + encodeURIComponent('https://frame.example/');
</script>)";

constexpr const char* NEXT = R"(<!doctype html><title>Next</title>
  <style>body { font: 32px/2 sans-serif; margin: 30px; } a { display: block; width: 10em; }</style>
  <a id="third" href="/third">Third page</a>)";

// Reports failed passkey requests as any script of a page can, naming an
// address of its choice; and at once when the user presses its button, so
// that the question shows under the pointer, where the user clicks next.
constexpr const char* PASSKEY = R"(<!doctype html><title>Passkey</title>
  <style>body { font: 20px sans-serif; margin: 0; } button { font-size: 24px; margin: 8px 0 0 45%; }</style>
  <button id="ask">Sign in</button>
  <p>A page whose passkey sign-in fails.</p>
  <iframe id="frame" onload="this.dataset.loaded = 1"></iframe>
  <script>
    const fail = () => dispatchEvent(new CustomEvent('orvi-page-request', {detail:
      'redevazezir://passkey-fallback?url=' + encodeURIComponent('https://elsewhere.example/')}));
    window.report = async (times) => {
      for (let i = 0; i < times; ++i) {
        fail();
        await new Promise((next) => setTimeout(next, 150));
      }
      return true;
    };
    document.getElementById('ask').addEventListener('mousedown', fail);
  </script>)";

// A frame of another host that reports a failure every way it can.
constexpr const char* PASSKEY_FRAME = R"(<!doctype html><script>
  const report = 'redevazezir://passkey-fallback?url=' + encodeURIComponent(location.href);
  try { parent.dispatchEvent(new CustomEvent('orvi-page-request', {detail: report})); } catch (_) {}
  try { dispatchEvent(new CustomEvent('orvi-page-request', {detail: report})); } catch (_) {}
  location.href = report;
</script>)";

// A stand-in for the system's web browser, made the default for http and
// https addresses in this process's own user folders: it notes each address
// it is started with in a file of its own.
class LoggingWebBrowser {
 public:
  LoggingWebBrowser() {
    const auto script = dir_.path() / "open-url.sh";
    test::write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log_.string() + "'\n");
    chmod(script.c_str(), 0755);
    const std::filesystem::path applications = std::filesystem::path(g_get_user_data_dir()) / "applications";
    std::filesystem::create_directories(applications);
    test::write_file(applications / "orvi-test-logger.desktop",
                     "[Desktop Entry]\nType=Application\nName=Logging web browser\nExec=" + script.string() +
                         " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    const std::filesystem::path config = g_get_user_config_dir();
    std::filesystem::create_directories(config);
    test::write_file(config / "mimeapps.list",
                     "[Default Applications]\nx-scheme-handler/http=orvi-test-logger.desktop\n"
                     "x-scheme-handler/https=orvi-test-logger.desktop\n");
  }

  // The addresses it was started with, in order.
  std::vector<std::string> opened() const {
    std::vector<std::string> lines;
    std::istringstream text(std::filesystem::exists(log_) ? test::read_file(log_) : std::string());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

 private:
  test::TempDir dir_;
  std::filesystem::path log_ = dir_.path() / "opened.log";
};

class PageRequests : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(gui.listen_in_chrome({"browser-open-tab", "passkey-fallback"}));
  }

  std::pair<double, double> centre_of(const std::string& label, const std::string& id) {
    const Json rect =
        gui.value_of(label, "const r = document.getElementById('" + id +
                                "').getBoundingClientRect(); return [r.left + 30, r.top + r.height / 2];");
    EXPECT_TRUE(rect.is_array()) << id << ": " << rect.dump();
    if (!rect.is_array()) return {0, 0};
    return {rect[0].get<double>(), rect[1].get<double>()};
  }

  // Lets whatever the page set off arrive.
  void settle() {
    gui.run_until([] { return false; }, std::chrono::seconds(1));
  }

  std::vector<std::string> opened_tabs() {
    std::vector<std::string> urls;
    for (const auto& event : gui.heard("browser-open-tab")) urls.push_back(event.value("url", ""));
    return urls;
  }

  LocalServer server{[](httplib::Server& s) {
    for (const auto& [path, page] : {std::pair{"/links", LINKS},
                                     {"/frame", FRAME},
                                     {"/next", NEXT},
                                     {"/third", NEXT},
                                     {"/passkey", PASSKEY},
                                     {"/forwarding", FORWARDING},
                                     {"/forged", NEXT},
                                     {"/passkey-frame", PASSKEY_FRAME}}) {
      s.Get(path, [page = page](const httplib::Request&, httplib::Response& r) { r.set_content(page, "text/html"); });
    }
  }};
  LoggingWebBrowser system_browser;
  // Real clicks need a display no other test's windows share.
  const bool own_display_ = (test::use_own_display(), true);
  shell::GioOpener opener;
  GuiApp gui{{}, nullptr, &opener};
  RealInput input{gui.shell()};
};

TEST_F(PageRequests, APageOpensNoTabAndTheUsersMiddleOrCtrlClickOpensTheLinkOnce) {
  const std::string page = "browser-tab-tab-1";
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/links"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(page, "typeof forge === 'function'"));
  // A frame of another host: the same server under another name.
  const std::string frame = "http://localhost:" + std::to_string(server.port()) + "/frame";
  EXPECT_EQ(gui.value_of(page, "return await forge(" + Json(frame).dump() + ");"), Json::array({"refused"}));
  ASSERT_TRUE(gui.wait_for_page(page, "document.getElementById('frame').contentWindow !== null"));
  settle();
  EXPECT_EQ(opened_tabs(), std::vector<std::string>{});
  EXPECT_EQ(gui.shell().webview_labels(), (std::vector<std::string>{page, "ui"}));
  EXPECT_EQ(*gui.shell().current_url(page), server.url("/links"));

  // The user's middle click on the link: its address, once, in a new tab;
  // the page stays.
  const auto [x, y] = centre_of(page, "next");
  ASSERT_TRUE(input.middle_click(page, x, y));
  ASSERT_TRUE(gui.run_until([&] { return !opened_tabs().empty(); }));
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-2", "document.title === 'Next'"));
  EXPECT_EQ(opened_tabs(), std::vector<std::string>{server.url("/next?from=links")});
  EXPECT_EQ(*gui.shell().current_url("browser-tab-tab-2"), server.url("/next?from=links"));
  EXPECT_EQ(*gui.shell().current_url(page), server.url("/links"));

  // Clicks of the page's own making, with the watcher now in its document,
  // open nothing.
  EXPECT_EQ(gui.value_of(page, "return await clickOwn();"), true);
  settle();
  EXPECT_EQ(opened_tabs().size(), 1u);

  // Ctrl and the primary button, in the new tab.
  const auto [third_x, third_y] = centre_of("browser-tab-tab-2", "third");
  ASSERT_TRUE(input.ctrl_click("browser-tab-tab-2", third_x, third_y));
  ASSERT_TRUE(gui.run_until([&] { return opened_tabs().size() == 2; }));
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-3", "location.pathname === '/third'"));
  EXPECT_EQ(*gui.shell().current_url("browser-tab-tab-2"), server.url("/next?from=links"));
  settle();
  EXPECT_EQ(opened_tabs(), (std::vector<std::string>{server.url("/next?from=links"), server.url("/third")}));
  EXPECT_EQ(gui.shell().webview_labels(),
            (std::vector<std::string>{page, "browser-tab-tab-2", "browser-tab-tab-3", "ui"}));

  // Ctrl+Enter on a link that has the keyboard, in a fresh document.
  ASSERT_TRUE(gui.shell().focus("browser-tab-tab-3").ok());
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-3",
                                "(document.getElementById('third').focus(), "
                                "document.hasFocus() && document.activeElement.id === 'third')"));
  ASSERT_TRUE(input.key("ctrl+Return"));
  ASSERT_TRUE(gui.run_until([&] { return opened_tabs().size() == 3; }));
  EXPECT_EQ(opened_tabs().back(), server.url("/third"));
  EXPECT_EQ(*gui.shell().current_url("browser-tab-tab-3"), server.url("/third"));
}

TEST_F(PageRequests, OnlyTheClickOfTheUsersPressOpensATab) {
  const std::string page = "browser-tab-tab-1";
  const auto forged_more = [&](int more) {
    const int now = gui.value_of(page, "return forged;").get<int>();
    return gui.wait_for_page(page, "forged >= " + std::to_string(now + more));
  };
  const auto show_page = [&] {
    return gui.invoke("switch_tab", {{"tabId", "tab-1"}, {"showContent", true}}).ok() &&
           gui.run_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(gui.shell().web_view(page))); });
  };
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/forwarding"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(page, "typeof forged === 'number'"));

  // A middle click beside the links starts the page's clicks: none opens a
  // tab, in the foreground or behind another tab.
  const auto [blank_x, blank_y] = centre_of(page, "blank");
  ASSERT_TRUE(input.middle_click(page, blank_x, blank_y));
  ASSERT_TRUE(forged_more(10));
  EXPECT_EQ(opened_tabs(), std::vector<std::string>{});

  // The user's middle click and Ctrl+click on links, each while the page
  // clicks for itself: each link opens once.
  const auto [next_x, next_y] = centre_of(page, "next");
  ASSERT_TRUE(input.middle_click(page, next_x, next_y));
  ASSERT_TRUE(gui.run_until([&] { return !opened_tabs().empty(); }));
  ASSERT_TRUE(forged_more(10));
  EXPECT_EQ(opened_tabs(), std::vector<std::string>{server.url("/next?from=forwarding")});
  ASSERT_TRUE(show_page());
  const auto [third_x, third_y] = centre_of(page, "third");
  ASSERT_TRUE(input.ctrl_click(page, third_x, third_y));
  ASSERT_TRUE(gui.run_until([&] { return opened_tabs().size() == 2; }));
  ASSERT_TRUE(forged_more(10));
  EXPECT_EQ(opened_tabs(),
            (std::vector<std::string>{server.url("/next?from=forwarding"), server.url("/third?from=forwarding")}));

  // Ctrl+Enter on the focused link: that link, once.
  gui.value_of(page, "stop(); return true;");
  ASSERT_TRUE(show_page());
  ASSERT_TRUE(gui.shell().focus(page).ok());
  ASSERT_TRUE(gui.wait_for_page(page,
                                "(document.getElementById('next').focus(), "
                                "document.hasFocus() && document.activeElement.id === 'next')"));
  ASSERT_TRUE(input.key("ctrl+Return"));
  ASSERT_TRUE(gui.run_until([&] { return opened_tabs().size() == 3; }));
  settle();
  test::keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view(page)))),
                        "forwarded_clicks");
  EXPECT_EQ(opened_tabs(),
            (std::vector<std::string>{server.url("/next?from=forwarding"), server.url("/third?from=forwarding"),
                                      server.url("/next?from=forwarding")}));
  EXPECT_EQ(*gui.shell().current_url(page), server.url("/forwarding"));
}

TEST_F(PageRequests, APasskeyFailureStartsNoProgramUntilTheUserSaysOpenAndAsksOnceADocument) {
  const std::string page = "browser-tab-tab-1";
  const std::string address = server.url("/passkey?account=ann");
  ASSERT_TRUE(navigate_to(gui.app(), address, "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(page, "typeof report === 'function'"));
  // A page in a background tab asks too: nobody is there to be asked.
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/passkey?background"), "tab-2", false).ok());
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-2", "typeof report === 'function'"));
  ASSERT_TRUE(gui.invoke("switch_tab", {{"tabId", "tab-1"}, {"showContent", true}}).ok());
  EXPECT_EQ(gui.value_of("browser-tab-tab-2", "return await report(3);"), true);
  settle();
  EXPECT_EQ(gui.shell().question_bar("browser-tab-tab-2"), nullptr);

  // A frame of another host, and the page by address: nobody hears them.
  const std::string frame = "http://localhost:" + std::to_string(server.port()) + "/passkey-frame";
  ASSERT_TRUE(gui.shell()
                  .evaluate_script(page, "document.getElementById('frame').src = " + Json(frame).dump() +
                                             ";"
                                             "location.href = 'redevazezir://passkey-fallback?url=';")
                  .ok());
  ASSERT_TRUE(gui.wait_for_page(page, "document.getElementById('frame').dataset.loaded === '1'"));
  settle();
  EXPECT_EQ(gui.shell().question_bar(page), nullptr);

  // The user presses the page's button, which asks at once: the question
  // shows under the pointer. The press goes up over "Open": no answer.
  const auto [x, y] = centre_of(page, "ask");
  ASSERT_TRUE(input.press(page, x, y));
  ASSERT_TRUE(gui.run_until([&] { return gui.shell().question_bar(page) != nullptr; }));
  GtkWidget* open = test::question_button(gui, page, "Open");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(input.release_over(open));
  GtkWidget* bar = gui.shell().question_bar(page);
  EXPECT_EQ(
      test::question_texts(gui, page),
      (std::vector<std::string>{server.url("") + " could not sign you in with a passkey here. Open the page in your "
                                                 "default browser?",
                                "Open", "Cancel"}));
  test::keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(bar)), "passkey_question");
  // Nobody answers: no program starts, and the chrome raises no sign-in.
  gui.run_until([] { return false; }, std::chrono::seconds(2));
  EXPECT_NE(gui.shell().question_bar(page), nullptr);
  EXPECT_EQ(system_browser.opened(), std::vector<std::string>{});
  EXPECT_TRUE(gui.heard("passkey-fallback").empty());

  // The user clicks "Open": the tab's own page, once.
  ASSERT_TRUE(test::answer_question(gui, input, page, "Open"));
  ASSERT_TRUE(gui.run_until([&] { return !system_browser.opened().empty(); }));
  // The same document asks no more, its address changed in place or not.
  EXPECT_EQ(gui.value_of(page, "return await report(2);"), true);
  EXPECT_EQ(gui.value_of(page, "history.replaceState(null, '', '?account=bob'); return await report(2);"), true);
  settle();
  EXPECT_EQ(gui.shell().question_bar(page), nullptr);
  EXPECT_EQ(system_browser.opened(), std::vector<std::string>{address});

  // A new document asks once more; "Cancel" starts nothing, and again that
  // document asks no more.
  ASSERT_TRUE(navigate_to(gui.app(), address, "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(page, "typeof report === 'function' && location.search === '?account=ann'"));
  EXPECT_EQ(gui.value_of(page, "return await report(1);"), true);
  ASSERT_TRUE(gui.run_until([&] { return gui.shell().question_bar(page) != nullptr; }));
  ASSERT_TRUE(test::answer_question(gui, input, page, "Cancel"));
  EXPECT_EQ(gui.value_of(page, "history.replaceState(null, '', '?account=eve'); return await report(3);"), true);
  settle();
  EXPECT_EQ(gui.shell().question_bar(page), nullptr);
  EXPECT_EQ(system_browser.opened(), std::vector<std::string>{address});
}

TEST_F(PageRequests, AnAddressTooLongToKeepCostsTheStateFileNothing) {
  const std::string page = "browser-tab-tab-1";
  ASSERT_TRUE(navigate_to(gui.app(), server.url("/next"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(page, "document.title === 'Next'"));
  ASSERT_TRUE(gui.shell().evaluate_script(page, "location.href = '/links?' + 'a'.repeat(2 * 1024 * 1024);").ok());
  ASSERT_TRUE(gui.run_until([&] {
    auto address = gui.shell().current_url(page);
    return address && address->size() > 2 * 1024 * 1024;
  }));
  // The chrome follows the page and saves its tabs.
  settle();
  finish_state_writes(gui.app());
  const auto file = *app_data_root(gui.app()) / "browser_state.json";
  // First, so that a failure does not print the address.
  ASSERT_LT(std::filesystem::file_size(file), 64u * 1024);
  const auto state = load_state(gui.app());
  EXPECT_EQ(state.history, std::vector<std::string>{server.url("/next")});
  EXPECT_EQ(state.last_url, server.url("/next"));
  ASSERT_FALSE(state.saved_tabs.empty());
  EXPECT_EQ(state.saved_tabs[0].url, "");
  EXPECT_EQ(state.saved_tabs[0].title, "New Tab");
}

}  // namespace
}  // namespace orvi
