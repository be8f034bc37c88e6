// The address bar, its suggestions, the shortcut keys and the themes of the
// real chrome page, driven in WebKit against the real host and a local server.

#include <gtest/gtest.h>

#include <httplib.h>
#include <webkit/webkit.h>

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "browser/active_tab.h"
#include "click_until.h"
#include "common/c_ptr.h"
#include "fixtures/fake_site.h"
#include "fixtures/local_server.h"
#include "fixtures/page_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "screenshot.h"
#include "shell/gtk/g_ref.h"

namespace orvi {
namespace {

using test::click_until;
using test::keep_screenshot;
using test::LocalServer;
using test::LocalServerOptions;
using test::GuiApp;
using test::PageServer;
using test::RealInput;

constexpr const char* PAGE_A = "<!doctype html><title>Page A</title><p>A";
constexpr const char* PAGE_B = "<!doctype html><title>Page B</title><p>B";
// What a test clicks in a page, large enough to hit.
constexpr const char* BIG_TARGET = "<style>#target { display: block; font-size: 40px; padding: 30px; }</style>";

// The state as the host has it now.
Json browser_state(GuiApp& gui) {
  auto state = gui.invoke("get_browser_state");
  return state ? *state : Json();
}

// The chrome page as a user meets it: its elements by id, its tab chips.
class Chrome {
 public:
  explicit Chrome(GuiApp& gui) : gui_(gui) {}

  // Waits until the page has drawn its strip. It asked for the state in the
  // same turn, so the host has answered that before any later call.
  bool ready() { return gui_.wait_for_page("ui", "document.querySelector('#tabs-container [data-tab-id]')"); }

  Json js(const std::string& body) { return gui_.value_of("ui", body); }

  std::pair<double, double> centre_of(const std::string& id) {
    const auto rect = js("const r = document.getElementById('" + id +
                         "').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];");
    return {rect[0].get<double>(), rect[1].get<double>()};
  }

  Json chip_titles() {
    return js(
        "return [...document.querySelectorAll('#tabs-container [data-tab-id]')]"
        ".map((chip) => chip.querySelector('.tab-title').textContent);");
  }

  std::string text_of(const std::string& id) {
    return js("return document.getElementById('" + id + "').textContent;").get<std::string>();
  }

  bool shown(const std::string& id) {
    return js("return !document.getElementById('" + id + "').classList.contains('hidden');") == true;
  }

  // Types into the address field as a script would and sends the form.
  void open(const std::string& text) {
    js("const field = document.getElementById('search-input'); field.value = " + Json(text).dump() +
       "; field.form.requestSubmit(); return true;");
  }

  // The rows of the suggestion list: title, address and badge of each.
  Json suggestion_rows() {
    return js(R"(return [...document.querySelectorAll('#omnibox-suggestions [role=option]')]
      .map((row) => [...row.querySelectorAll('span')].filter((s) => !s.children.length).map((s) => s.textContent));)");
  }

 private:
  GuiApp& gui_;
};

class ChromeAddressBar : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gui.open_chrome());
    ASSERT_TRUE(chrome.ready());
  }

  // Clicks a field of the chrome and waits until key presses go to it.
  bool click_into(const std::string& id) {
    const auto [x, y] = chrome.centre_of(id);
    return click_until(gui, input, "ui", x, y, [&] {
      return chrome.js("return document.hasFocus() && document.activeElement.id === '" + id + "';") == true;
    });
  }

  bool tab_shows(const std::string& tab, const std::string& path) {
    return gui.wait_for_page(tab_label(tab), "location.pathname === '" + path + "'");
  }

  Json saved_state() { return browser_state(gui); }

  // What the site popover says about the connection, opened with a click on
  // the address bar's icon.
  std::string site_popover_line() {
    const auto [x, y] = chrome.centre_of("security-btn");
    EXPECT_TRUE(click_until(gui, input, "ui", x, y, [&] { return chrome.shown("site-popover"); }));
    return chrome.text_of("site-popover-status");
  }

  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui;
  Chrome chrome{gui};
  RealInput input{gui.shell()};
  PageServer server{{{"/a", PAGE_A}, {"/b", PAGE_B}}};
};

TEST_F(ChromeAddressBar, ATypedAddressOpensInTheTabAndTheStripShowsThePagesTitle) {
  ASSERT_TRUE(click_into("search-input"));
  ASSERT_TRUE(input.type(server.url("/a")));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(tab_shows("tab-1", "/a"));
  ASSERT_TRUE(gui.run_until([&] { return chrome.chip_titles() == Json::array({"Page A"}); }));
  EXPECT_EQ(chrome.js("return document.getElementById('search-input').value;"), server.url("/a"));
  EXPECT_EQ(chrome.js("return document.getElementById('security-btn').title;"), "Connection is not secure");
  // The page begins where the chrome's toolbar ends: no strip of the chrome
  // shows between them.
  const double toolbar_bottom =
      chrome.js("return document.getElementById('browser-toolbar').getBoundingClientRect().bottom;").get<double>();
  EXPECT_TRUE(gui.run_until([&] {
    const auto view = gui.shell().allocation("browser-tab-tab-1");
    return view && std::abs(view->y - toolbar_bottom) < 1;  // allocations are whole pixels
  })) << toolbar_bottom
      << " " << *gui.shell().allocation("browser-tab-tab-1");

  // A search goes to the default engine with the query encoded as one component.
  ASSERT_TRUE(click_into("search-input"));
  ASSERT_TRUE(input.key("ctrl+a"));
  ASSERT_TRUE(input.type("what is 2+2"));
  ASSERT_TRUE(input.key("Return"));
  const std::string search = "https://www.google.com/search?q=what%20is%202%2B2";
  ASSERT_TRUE(gui.run_until([&] { return saved_state()["saved_tabs"][0]["url"] == search; }));
  EXPECT_EQ(chrome.js("return document.getElementById('search-input').value;"), search);
  EXPECT_EQ(chrome.js("return document.getElementById('security-btn').title;"), "Connection is secure (HTTPS)");
}

// After an address is typed and sent, the page takes the keyboard and the
// address field lets go of it: the bar must follow the page from then on,
// through a click on a link to another host and a form posted there that is
// sent back by a redirect. Once the user types in the bar again, a load
// leaves the typed text alone.
TEST_F(ChromeAddressBar, TheBarFollowsThePageAfterAClickInItButNotWhileTheUserTypes) {
  test::SiteHost first({});
  const std::string end = first.url("/end");
  LocalServerOptions other_host;
  other_host.host = "127.0.0.2";
  LocalServer other(
      [&end](httplib::Server& routes) {
        routes.Get("/landing", [](const httplib::Request&, httplib::Response& response) {
          response.set_content(std::string("<!doctype html><title>Landing</title><form method=post action=/post>") +
                                   BIG_TARGET + "<button id=target>Send</button></form>",
                               "text/html");
        });
        routes.Post("/post", [&end](const httplib::Request&, httplib::Response& response) {
          response.set_redirect(end, 303);
        });
      },
      other_host);
  const std::string start = first.url("/start");
  const std::string landing = other.url("/landing");
  first.set("/start", {200, "text/html", std::string("<!doctype html><title>Start</title>") + BIG_TARGET +
                                             "<a id=target href=\"" + landing + "\">Elsewhere</a>"});
  first.set("/end", {200, "text/html", "<!doctype html><title>End</title><p>End"});
  const auto bar = [&] { return chrome.js("return document.getElementById('search-input').value;"); };
  const auto click_in_page = [&](const std::string& then_at) {
    const Json at = gui.value_of(tab_label("tab-1"), R"(const r = document.getElementById('target').getBoundingClientRect();
                                                        return [r.left + r.width / 2, r.top + r.height / 2];)");
    return click_until(gui, input, tab_label("tab-1"), at[0].get<double>(), at[1].get<double>(),
                       [&] {
                         const auto now = gui.shell().current_url(tab_label("tab-1"));
                         return now && *now == then_at;
                       });
  };

  ASSERT_TRUE(click_into("search-input"));
  ASSERT_TRUE(input.type(start));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"), "location.href === " + Json(start).dump()));

  ASSERT_TRUE(click_in_page(landing));
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"), "location.href === " + Json(landing).dump()));
  EXPECT_TRUE(gui.run_until([&] { return bar() == landing; })) << bar();
  // The field let go of the keyboard when the page took it after Enter.
  EXPECT_EQ(chrome.js("return [document.activeElement.id, document.hasFocus()];"), Json::array({"", false}));

  ASSERT_TRUE(click_in_page(end));
  EXPECT_TRUE(gui.run_until([&] { return bar() == end; })) << bar();
  EXPECT_EQ(chrome.js("return document.getElementById('security-btn').title;"), "Connection is not secure");
  keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))),
                  "address_bar_after_a_click_in_the_page");

  ASSERT_TRUE(click_into("search-input"));
  ASSERT_TRUE(input.key("ctrl+a"));
  ASSERT_TRUE(input.type("typed"));
  ASSERT_TRUE(gui.run_until([&] { return bar() == "typed"; })) << bar();
  ASSERT_TRUE(gui.shell().evaluate_script(tab_label("tab-1"), "location.href = " + Json(start).dump() + ";").ok());
  // Saved once the chrome has taken in the tab's new address.
  ASSERT_TRUE(gui.run_until([&] { return saved_state()["saved_tabs"][0]["url"] == start; }));
  EXPECT_EQ(bar(), "typed");
}

TEST_F(ChromeAddressBar, SuggestionsComeFromBookmarksAndHistoryAndShowTitlesAsText) {
  const std::string hostile = "<img src=x onerror=\"window.pwned = 1\"> Docs";
  ASSERT_TRUE(gui.invoke("toggle_bookmark", {{"title", hostile}, {"url", server.url("/b")}}).ok());
  ASSERT_TRUE(gui.invoke("toggle_bookmark", {{"title", "Elsewhere"}, {"url", "https://elsewhere.test/"}}).ok());
  chrome.open(server.url("/a"));
  ASSERT_TRUE(tab_shows("tab-1", "/a"));
  chrome.js("document.getElementById('nav-home').click(); return true;");
  ASSERT_TRUE(gui.run_until([&] { return chrome.chip_titles() == Json::array({"New Tab"}); }));
  ASSERT_TRUE(gui.run_until([&] { return saved_state()["history"] == Json::array({server.url("/a")}); }))
      << saved_state()["history"];

  ASSERT_TRUE(click_into("search-input"));
  ASSERT_TRUE(input.type("127.0.0"));
  const Json expected = Json::array({Json::array({"\u2605 " + hostile, server.url("/b"), "Bookmark"}),
                                     Json::array({server.url("/a"), server.url("/a"), "History"})});
  ASSERT_TRUE(gui.run_until([&] { return chrome.suggestion_rows() == expected; })) << chrome.suggestion_rows();
  EXPECT_EQ(chrome.js("return [typeof window.pwned, document.querySelectorAll('#omnibox-suggestions img').length];"),
            Json::array({"undefined", 0}));

  // The arrow selects the first row and Enter opens it instead of the typed text.
  ASSERT_TRUE(input.key("Down"));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(tab_shows("tab-1", "/b")) << chrome.js("return document.getElementById('search-input').value;")
                                        << gui.value_of(tab_label("tab-1"), "return location.href;");
  EXPECT_FALSE(chrome.shown("omnibox-suggestions"));
}

// The recent-history chips are drawn only while the new-tab page can be seen;
// each way of uncovering it must show them up to date.
TEST_F(ChromeAddressBar, TheRecentHistoryChipsAreUpToDateWheneverTheNewTabPageComesIntoSight) {
  const auto history_chips = [&] {
    return chrome.js("return [...document.querySelectorAll('#recent-history button')].map((b) => b.title);");
  };
  const auto history_is = [&](const Json& expected) {
    return gui.run_until([&] { return saved_state()["history"] == expected; });
  };
  const Json a_first = Json::array({server.url("/a"), server.url("/b")});
  const Json b_first = Json::array({server.url("/b"), server.url("/a")});

  chrome.open(server.url("/a"));
  ASSERT_TRUE(tab_shows("tab-1", "/a"));
  chrome.open(server.url("/b"));
  ASSERT_TRUE(tab_shows("tab-1", "/b"));
  ASSERT_TRUE(history_is(b_first)) << saved_state()["history"];
  // A new tab asks nothing of the host: the chips it shows were drawn on the way.
  chrome.js("document.getElementById('new-tab-btn').click(); return true;");
  ASSERT_TRUE(gui.run_until([&] { return chrome.chip_titles().size() == 2; }));
  EXPECT_EQ(history_chips(), b_first);

  chrome.js("document.querySelector('#tabs-container [data-tab-id]').click(); return true;");
  ASSERT_TRUE(gui.run_until(
      [&] { return chrome.js("return document.getElementById('search-input').value;") == server.url("/b"); }));
  chrome.open(server.url("/a"));
  ASSERT_TRUE(tab_shows("tab-1", "/a"));
  ASSERT_TRUE(history_is(a_first)) << saved_state()["history"];
  // A dialog hides the tab view and shows the page beneath.
  chrome.js("document.getElementById('ua-btn').click(); return true;");
  ASSERT_TRUE(gui.run_until([&] { return chrome.js("return document.getElementById('ua-modal').open;") == true; }));
  EXPECT_EQ(history_chips(), a_first);
}

// Escape takes back what the user did in the field one step at a time: the
// list first, then the typed text, and the page stays where it is.
TEST_F(ChromeAddressBar, EscapeClosesTheSuggestionsThenPutsBackThePagesAddress) {
  chrome.open(server.url("/a"));
  ASSERT_TRUE(tab_shows("tab-1", "/a"));
  const auto bar = [&] { return chrome.js("return document.getElementById('search-input').value;"); };
  ASSERT_TRUE(gui.run_until([&] { return bar() == server.url("/a"); })) << bar();

  ASSERT_TRUE(click_into("search-input"));
  ASSERT_TRUE(input.key("ctrl+a"));
  ASSERT_TRUE(input.type("127.0.0"));
  ASSERT_TRUE(gui.run_until([&] { return chrome.shown("omnibox-suggestions"); }));

  ASSERT_TRUE(input.key("Escape"));
  ASSERT_TRUE(gui.run_until([&] { return !chrome.shown("omnibox-suggestions"); }));
  EXPECT_EQ(bar(), "127.0.0");

  ASSERT_TRUE(input.key("Escape"));
  EXPECT_TRUE(gui.run_until([&] { return bar() == server.url("/a"); })) << bar();
  keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))),
                  "address_bar_after_two_escapes");
  EXPECT_FALSE(chrome.shown("omnibox-suggestions"));
  EXPECT_EQ(chrome.js("return [document.activeElement.id, document.hasFocus()];"), Json::array({"search-input", true}));
  EXPECT_EQ(gui.shell().current_url(tab_label("tab-1")).value(), server.url("/a"));
}

TEST_F(ChromeAddressBar, ShortcutKeysActOnceInTheChrome) {
  chrome.open(server.url("/a"));
  ASSERT_TRUE(tab_shows("tab-1", "/a"));
  ASSERT_TRUE(click_into("search-input"));

  ASSERT_TRUE(input.key("ctrl+equal"));
  ASSERT_TRUE(gui.run_until([&] { return chrome.shown("zoom-badge"); }));
  EXPECT_EQ(chrome.text_of("zoom-badge"), "110%");
  ASSERT_TRUE(input.key("ctrl+minus"));
  ASSERT_TRUE(input.key("ctrl+minus"));
  ASSERT_TRUE(gui.run_until([&] { return chrome.text_of("zoom-badge") == "90%"; }));
  ASSERT_TRUE(input.key("ctrl+0"));
  ASSERT_TRUE(gui.run_until([&] { return !chrome.shown("zoom-badge"); }));

  ASSERT_TRUE(input.key("ctrl+f"));
  ASSERT_TRUE(gui.run_until([&] { return chrome.shown("find-bar"); }));
  EXPECT_EQ(chrome.js("return document.activeElement.id;"), "find-input");
  ASSERT_TRUE(input.key("Escape"));
  ASSERT_TRUE(gui.run_until([&] { return !chrome.shown("find-bar"); }));

  ASSERT_TRUE(input.key("ctrl+t"));
  ASSERT_TRUE(gui.run_until([&] { return chrome.chip_titles().size() == 2; }));
  gui.run_until([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(chrome.chip_titles(), Json::array({"Page A", "New Tab"})) << "one press, one tab";

  ASSERT_TRUE(input.key("ctrl+l"));
  ASSERT_TRUE(gui.run_until([&] { return chrome.js("return document.activeElement.id;") == "search-input"; }));
  ASSERT_TRUE(input.key("ctrl+1"));
  ASSERT_TRUE(gui.run_until(
      [&] { return chrome.js("return document.getElementById('search-input').value;") == server.url("/a"); }));
  ASSERT_TRUE(input.key("ctrl+w"));
  ASSERT_TRUE(gui.run_until([&] { return chrome.chip_titles() == Json::array({"New Tab"}); }));
}

// The host refuses an address it cannot open; that word belongs to the tab
// the user typed it in, not to every tab on the new-tab page.
TEST_F(ChromeAddressBar, ARefusedAddressIsToldOnItsOwnTabOnly) {
  const std::string hint = chrome.text_of("nav-status");
  const std::string refused = "Navigation error: Unsupported URL scheme: ftp";
  const auto line = [&] { return chrome.text_of("nav-status"); };
  ASSERT_TRUE(click_into("search-input"));
  ASSERT_TRUE(input.type("ftp://a.example/file"));
  ASSERT_TRUE(input.key("Return"));
  ASSERT_TRUE(gui.run_until([&] { return line() == refused; })) << line();

  ASSERT_TRUE(input.key("ctrl+t"));
  ASSERT_TRUE(gui.run_until([&] { return chrome.chip_titles().size() == 2; }));
  EXPECT_TRUE(gui.run_until([&] { return line() == hint; })) << line();
  keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "refused_address_other_tab");

  ASSERT_TRUE(input.key("ctrl+1"));
  EXPECT_TRUE(gui.run_until([&] { return line() == refused; })) << line();
  EXPECT_EQ(chrome.js("return document.getElementById('search-input').value;"), "ftp://a.example/file");
  keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view("ui")), "refused_address_own_tab");
}

// A certificate the tab does not trust: the engine shows its own error page
// at the https address, which neither the header nor the site popover may
// call secure. Once the certificate is accepted, a reload brings the page,
// but the engine still flags its certificate: no lock for it either.
TEST_F(ChromeAddressBar, TheErrorPageOfARefusedCertificateIsNotCalledSecure) {
  LocalServer site(
      [](httplib::Server& routes) {
        routes.Get("/secure", [](const httplib::Request&, httplib::Response& response) {
          response.set_content("<!doctype html><title>Secure page</title><p>Secure", "text/html");
        });
      },
      LocalServerOptions{.https = true});
  const std::string address = site.url("/secure");
  const std::string tab = tab_label("tab-1");
  const auto security = [&] {
    return chrome.js(R"(const icon = document.getElementById('security-icon');
      const tone = ['text-success', 'text-warning'].find((c) => icon.classList.contains(c)) ?? 'neutral';
      return [document.getElementById('security-btn').title, tone];)");
  };
  const auto not_secure = Json::array({"Connection is not secure", "text-warning"});

  ASSERT_TRUE(click_into("search-input"));
  ASSERT_TRUE(input.type(address));
  ASSERT_TRUE(input.key("Return"));
  EXPECT_TRUE(gui.run_until([&] { return security() == not_secure; })) << security();
  const auto shown_at = gui.shell().current_url(tab);
  EXPECT_TRUE(shown_at && *shown_at == address);
  EXPECT_NE(gui.value_of(tab, "return document.title;"), "Secure page")
      << gui.value_of(tab, "return [location.href, document.body.innerText];");
  EXPECT_EQ(chrome.js("return document.getElementById('search-input').value;"), address);
  EXPECT_EQ(site_popover_line(), "Connection is not secure");
  keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))), "tls_error_page");

  GError* raw_error = nullptr;
  auto certificate = shell::gtk::GRef<GTlsCertificate>::adopt(
      g_tls_certificate_new_from_pem(site.certificate_pem().c_str(), -1, &raw_error));
  const GErrorPtr failure(raw_error);
  ASSERT_FALSE(failure) << failure->message;
  webkit_network_session_allow_tls_certificate_for_host(webkit_web_view_get_network_session(gui.shell().web_view(tab)),
                                                        certificate.get(), "127.0.0.1");
  const auto [x, y] = chrome.centre_of("nav-reload");
  ASSERT_TRUE(click_until(gui, input, "ui", x, y,
                          [&] { return gui.value_of(tab, "return document.title;") == "Secure page"; }));
  // The page moving within its document keeps the mark.
  ASSERT_EQ(gui.value_of(tab, "history.replaceState(null, '', '/elsewhere#x'); return true;"), true);
  ASSERT_TRUE(gui.run_until(
      [&] { return chrome.js("return document.getElementById('search-input').value;") == site.url("/elsewhere#x"); }));
  EXPECT_TRUE(gui.run_until([&] { return security() == not_secure; })) << security();
  EXPECT_EQ(site_popover_line(), "Connection is not secure");
  keep_screenshot(gui, GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gui.shell().web_view("ui")))), "tls_flagged_page");
}

// Typed without a scheme, an address of this machine opens over plain http,
// where its server answers.
TEST_F(ChromeAddressBar, ATypedLocalAddressOpensOverHttp) {
  const std::string port_and_path = server.url("/a").substr(std::string("http://127.0.0.1").size());
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    const std::string typed = host + port_and_path;
    ASSERT_TRUE(click_into("search-input"));
    ASSERT_TRUE(input.key("ctrl+a"));
    ASSERT_TRUE(input.type(typed));
    ASSERT_TRUE(input.key("Return"));
    EXPECT_TRUE(gui.wait_for_page(tab_label("tab-1"), "location.href === 'http://" + typed + "'")) << typed;
    EXPECT_TRUE(gui.run_until([&] { return chrome.chip_titles() == Json::array({"Page A"}); })) << typed;
  }
  EXPECT_EQ(site_popover_line(), "Connection is not secure (HTTP)");
}

TEST_F(ChromeAddressBar, TheBackgroundAddressStaysOneImageAddressWithClampedValues) {
  const Json background = {
      {"enabled", true}, {"preset", ""}, {"custom_url", server.url("/img\"x\\")}, {"blur", -3}, {"opacity", 250}};
  ASSERT_TRUE(gui.invoke("set_background", {{"background", background}}).ok());
  chrome.js("document.getElementById('nav-home').click(); return true;");
  ASSERT_TRUE(gui.run_until([&] { return chrome.shown("home-bg-layer"); }));
  EXPECT_EQ(chrome.js(R"(const s = getComputedStyle(document.getElementById('home-bg-layer'));
                         return [s.backgroundImage, s.filter, s.opacity];)"),
            Json::array({"url(\"" + server.url("/img%22x/") + "\")", "blur(0px)", "1"}));
}

// What the root element and the theme select show, and the colours drawn.
constexpr const char* THEME_SHOWN = R"(
  const root = getComputedStyle(document.documentElement);
  const select = document.getElementById('theme-select');
  return {theme: document.documentElement.getAttribute('data-theme'), selected: select.value,
          label: select.selectedOptions[0] ? select.selectedOptions[0].textContent : null,
          page: getComputedStyle(document.body).backgroundColor, primary: root.getPropertyValue('--color-primary').trim(),
          surface: root.getPropertyValue('--color-base-100').trim()};)";

TEST(ChromeTheme, APickedThemeIsKeptAcrossARestartAndAnAccountsThemeIsAddedToTheList) {
  Json light;
  {
    GuiApp gui;
    ASSERT_TRUE(gui.open_chrome());
    Chrome chrome{gui};
    ASSERT_TRUE(chrome.ready());
    light = chrome.js(THEME_SHOWN);
    EXPECT_EQ(light["theme"], nullptr);
    EXPECT_EQ(chrome.js("return localStorage.getItem('orvi_theme');"), nullptr);

    chrome.js(R"(const select = document.getElementById('theme-select');
                 select.value = 'material-dark'; select.dispatchEvent(new Event('change')); return true;)");
    const Json dark = chrome.js(THEME_SHOWN);
    EXPECT_EQ(dark["theme"], "material-dark");
    // Its page, surface and primary colour are its own, all dark-theme ones.
    EXPECT_NE(dark["page"], light["page"]);
    EXPECT_NE(dark["primary"], light["primary"]);
    EXPECT_NE(dark["surface"], light["surface"]);
    ASSERT_TRUE(gui.run_until([&] { return browser_state(gui)["theme"] == "material-dark"; }));
  }

  GuiApp gui;
  ASSERT_TRUE(gui.open_chrome());
  Chrome chrome{gui};
  ASSERT_TRUE(chrome.ready());
  ASSERT_TRUE(gui.run_until([&] { return chrome.js(THEME_SHOWN)["theme"] == "material-dark"; }));
  EXPECT_EQ(chrome.js(THEME_SHOWN)["selected"], "material-dark");

  // A theme the list does not offer, as an account brings it with the next state.
  ASSERT_TRUE(gui.invoke("set_theme", {{"theme", "halloween"}}).ok());
  chrome.js("document.getElementById('nav-home').click(); return true;");
  ASSERT_TRUE(gui.run_until([&] { return chrome.js(THEME_SHOWN)["theme"] == "halloween"; }));
  const Json shown = chrome.js(THEME_SHOWN);
  EXPECT_EQ(shown["selected"], "halloween");
  EXPECT_EQ(shown["label"], "halloween");
  EXPECT_NE(shown["page"], light["page"]);
}

}  // namespace
}  // namespace orvi
