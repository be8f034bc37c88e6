/*
 * Runs browser commands against the active tab of a real WebKit view and checks what they do to
 * the page itself. The fixture starts a local page server and the application; a test opens a page
 * in the tab, invokes a command by name, then reads the outcome by script or from the view.
 * Effects that may come after a command has answered are polled for with run_until or
 * wait_for_page. The last test also replaces the application half way, to see what is kept on
 * disk.
 */
#include <gtest/gtest.h>

#include <memory>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/data_folders.h"
#include "browser/open_page.h"
#include "fixtures/page_server.h"
#include "gui_app.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::PageServer;
using GRefWindow = shell::gtk::GRef<GtkWindow>;

// The view of the tab that open() navigates as "tab-1"; the two must name the same tab.
constexpr const char* LABEL = "browser-tab-tab-1";

// The word to find stands in two paragraphs, so a test can tell forward from backward. The stray
// end tag is dropped by the HTML parser, leaving two spaces that innerText shows as one.
constexpr const char* PAGE_A = R"(<!doctype html><title>Page A</title>
  <a id="next" href="/b">next</a>
  <p>Find the needle in this line.</p>
  <p>It's "quoted" \ here, and </script> there.</p>
  <p>Another needle here.</p>)";
constexpr const char* PAGE_B = "<!doctype html><title>Page B</title><p>B";
// The menu, the footer and the blank paragraph must not reach the reader; the bold tag must
// flatten to text, and the escaped one in the code block must come out as visible characters.
constexpr const char* ARTICLE = R"(<!doctype html><title>Long read</title>
  <nav><p>Site menu</p></nav>
  <article><h1>Heading</h1><p>First <b>paragraph</b>.</p><p>   </p><ul><li>One</li><li>Two</li></ul>
    <pre>code &lt;b&gt;</pre></article>
  <footer><p>Footer</p></footer>)";
// Only the second video claims to be playing, through own properties that shadow the prototype's
// getters, so taking simply the first video in the document would show up.
constexpr const char* VIDEOS = R"(<!doctype html><title>Videos</title>
  <video id="first"></video><video id="second"></video>
  <script>
    // The engine offers no picture-in-picture here: stand-ins note the call.
    window.requests = [];
    HTMLVideoElement.prototype.requestPictureInPicture = function () {
      window.requests.push(this.id);
      return Promise.resolve();
    };
    Object.defineProperty(document.getElementById('second'), 'paused', {value: false});
    Object.defineProperty(document.getElementById('second'), 'readyState', {value: 4});
  </script>)";

class ActiveTab : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(app->open_chrome()); }

  // Waits until the document itself reports the new path, so that later scripts do not run in the
  // previous page. The path goes into a single-quoted script string and must hold no quote.
  void open(const std::string& path) {
    ASSERT_TRUE(navigate_to(app->app(), server.url(path), "tab-1").ok());
    ASSERT_TRUE(app->wait_for_page(LABEL, "location.pathname === '" + path + "'"));
  }

  // Asks the shell for the address, not the page; a failed lookup counts as "not yet" and is tried
  // again.
  bool shows(const std::string& path) {
    return app->run_until([&] {
      const auto url = app->shell().current_url(LABEL);
      return url.ok() && *url == server.url(path);
    });
  }

  Json page(std::string_view body) { return app->value_of(LABEL, body); }

  // Declared before the application, so it starts first and is destroyed last. The application is
  // held by pointer so that a test can restart it against the same server and port.
  PageServer server{{{"/a", PAGE_A}, {"/b", PAGE_B}, {"/article", ARTICLE}, {"/videos", VIDEOS}}};
  std::unique_ptr<GuiApp> app = std::make_unique<GuiApp>();
};

TEST_F(ActiveTab, BackForwardReloadZoomAndFindActOnTheRealPage) {
  open("/a");
  ASSERT_TRUE(app->shell().evaluate_script(LABEL, "document.getElementById('next').click();").ok());
  ASSERT_TRUE(shows("/b"));

  ASSERT_EQ(app->invoke("browser_back").value(), Json());
  ASSERT_TRUE(shows("/a"));
  ASSERT_EQ(app->invoke("browser_forward").value(), Json());
  ASSERT_TRUE(shows("/b"));
  ASSERT_EQ(app->invoke("browser_back").value(), Json());
  ASSERT_TRUE(shows("/a"));
  // The address can change before the document is parsed; the title shows that Page A is there
  // before a mark is set on its window.
  ASSERT_TRUE(app->wait_for_page(LABEL, "document.title === 'Page A'"));

  // A reload makes a new document: what the page kept is gone.
  ASSERT_EQ(page("window.kept = 'yes'; return window.kept;"), "yes");
  ASSERT_EQ(app->invoke("browser_reload").value(), Json());
  ASSERT_TRUE(app->wait_for_page(LABEL, "window.kept === undefined"));

  const Json width = page("return window.innerWidth;");
  ASSERT_EQ(app->invoke("browser_zoom", {{"factor", 2}}).value(), Json(2.0));
  EXPECT_EQ(webkit_web_view_get_zoom_level(app->shell().web_view(LABEL)), 2.0);
  // Twice the zoom leaves half as many CSS pixels in the same view: a width of 1000 becomes 500.
  EXPECT_TRUE(app->run_until([&] { return page("return window.innerWidth;") == Json(width.get<int>() / 2); }));
  // A factor of 9 is cut to 2.5, and the answer is the factor applied, not the one asked for.
  ASSERT_EQ(app->invoke("browser_zoom", {{"factor", 9}}).value(), Json(2.5));
  EXPECT_EQ(webkit_web_view_get_zoom_level(app->shell().web_view(LABEL)), 2.5);

  // The selected text alone cannot tell the two matches apart, so the text of the enclosing
  // paragraph comes with it. Nothing is polled: the match must be selected by the time the command
  // answers.
  auto selection_after_find = [&](const std::string& query, bool backward) {
    EXPECT_EQ(app->invoke("browser_find", {{"query", query}, {"backward", backward}}).value(), Json());
    return page("return [window.getSelection().toString(), window.getSelection().anchorNode.parentNode.innerText];");
  };
  const std::string second_line = "It's \"quoted\" \\ here, and there.";
  // These searches form a chain, each going on from the selection the one before left: first
  // match, second, back to the first. Their order matters. The capitals show that case is ignored.
  EXPECT_EQ(selection_after_find("NEEDLE", false), Json::array({"needle", "Find the needle in this line."}));
  EXPECT_EQ(selection_after_find("needle", false), Json::array({"needle", "Another needle here."}));
  EXPECT_EQ(selection_after_find("needle", true), Json::array({"needle", "Find the needle in this line."}));
  EXPECT_EQ(selection_after_find("\"quoted\" \\", false), Json::array({"\"quoted\" \\", second_line}));
}

TEST_F(ActiveTab, ReaderViewShowsTheArticleAsPlainTextAndTogglesOff) {
  open("/article");
  ASSERT_EQ(app->invoke("browser_toggle_reader").value(), Json());
  // Gives null when there is no overlay, so a missing one fails the comparison below instead of
  // throwing in the script.
  const Json overlay = page(R"(
    const overlay = document.getElementById('orvi-reader-overlay');
    if (!overlay) return null;
    const column = overlay.children[1];
    return {parent: overlay.parentNode === document.documentElement, button: overlay.children[0].textContent,
            blocks: Array.from(column.children).map((el) => [el.tagName.toLowerCase(), el.textContent]),
            zIndex: getComputedStyle(overlay).zIndex};)");
  const auto block = [](const char* tag, const char* text) { return Json::array({tag, text}); };
  // Plain nlohmann::json sorts its keys, so the order of the fields does not matter. The page
  // title becomes the first heading, and list items become paragraphs with a bullet.
  EXPECT_EQ(nlohmann::json::parse(overlay.dump()),
            (nlohmann::json{{"parent", true},
                            {"button", "Close Reader"},
                            {"blocks", Json::array({block("h1", "Long read"), block("h1", "Heading"),
                                                    block("p", "First paragraph."), block("p", "\u2022 One"),
                                                    block("p", "\u2022 Two"), block("pre", "code <b>")})},
                            {"zIndex", "2147483647"}}));
  ASSERT_EQ(app->invoke("browser_toggle_reader").value(), Json());
  EXPECT_EQ(page("return document.getElementById('orvi-reader-overlay');"), Json());
}

TEST_F(ActiveTab, PictureInPictureTakesThePlayingVideo) {
  open("/videos");
  ASSERT_EQ(app->invoke("browser_pip").value(), Json());
  EXPECT_TRUE(app->run_until([&] { return page("return window.requests;") == Json::array({"second"}); }));
  // Nothing of the script stays behind in the page.
  EXPECT_EQ(page("return typeof videos + typeof target;"), "undefinedundefined");
}

TEST_F(ActiveTab, ClearingSiteDataDeletesThatOriginsCookies) {
  open("/a");
  // The max-age keeps the cookie from expiring during the test, so its disappearance comes from
  // the command.
  ASSERT_EQ(page("document.cookie = 'kept=1; max-age=3600'; return document.cookie;"), "kept=1");
  ASSERT_EQ(app->invoke("clear_site_data", {{"origin", server.url("/")}}).value(), Json());
  EXPECT_TRUE(app->run_until([&] { return page("return document.cookie;") == ""; }));
  // A space cannot stand in a host name, so the command must answer with an error.
  auto refused = app->invoke("clear_site_data", {{"origin", "exa mple.com"}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Invalid origin: invalid domain character");
}

// The print dialog runs a loop of its own until it is closed: the command has
// answered before it opens, and the rest of the browser goes on meanwhile.
TEST_F(ActiveTab, PrintAndDeveloperToolsOpenForTheActiveTab) {
  open("/a");
  struct Seen {
    std::string parent_title;
    bool page_answered = false;
  } seen;
  // Looks for the dialog from a source of its own, as the user would, then
  // closes it.
  const guint watch = g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* noted = static_cast<Seen*>(data);
        GListModel* windows = gtk_window_get_toplevels();
        for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
          // The list hands out a new reference, which adopt takes over and releases at the end of
          // the round.
          auto window = GRefWindow::adopt(GTK_WINDOW(g_list_model_get_item(windows, i)));
          if (std::string_view(G_OBJECT_TYPE_NAME(window.get())) != "GtkPrintUnixDialog") continue;
          GtkWindow* parent = gtk_window_get_transient_for(window.get());
          noted->parent_title = parent != nullptr ? gtk_window_get_title(parent) : "";
          // Cancelling ends the dialog's own loop; the source then removes itself, while a round
          // that finds no dialog tries again 50 ms later.
          gtk_dialog_response(GTK_DIALOG(window.get()), GTK_RESPONSE_CANCEL);
          return G_SOURCE_REMOVE;
        }
        return G_SOURCE_CONTINUE;
      },
      &seen);
  ASSERT_EQ(app->invoke("browser_print").value(), Json());
  EXPECT_TRUE(app->run_until([&] { return !seen.parent_title.empty(); }));
  EXPECT_EQ(seen.parent_title, "Orvi Browser \u2014 Page A");
  // Once a title is noted the source has already removed itself. Otherwise it may still point at
  // the local struct and must go first.
  if (seen.parent_title.empty()) g_source_remove(watch);
  EXPECT_EQ(page("return document.title;"), "Page A");

  ASSERT_EQ(app->invoke("browser_devtools").value(), Json());
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(app->shell().web_view(LABEL));
  // This is the view that displays the inspector, null until there is one.
  EXPECT_TRUE(app->run_until([&] { return webkit_web_inspector_get_web_view(inspector) != nullptr; }));
  webkit_web_inspector_close(inspector);
}

// The shared store holds its files open: clearing it must leave them in
// place, or the cookies it writes afterwards go into files that no longer
// exist and are lost at the next start.
TEST_F(ActiveTab, ACookieSetAfterClearingBrowsingDataSurvivesARestart) {
  open("/a");
  ASSERT_EQ(app->value_of("ui", "localStorage.setItem('orvi_theme', 'dark'); return true;"), true);
  ASSERT_EQ(page("document.cookie = 'before=1; max-age=3600'; return document.cookie;"), "before=1");
  // The visit must be saved before the clearing, or there would be no history to clear.
  ASSERT_TRUE(app->run_until([&] { return load_state(app->app()).last_url == server.url("/a"); }));

  ASSERT_EQ(app->invoke("clear_browsing_data").value(), Json());
  EXPECT_EQ(page("return document.cookie;"), "");
  // The view is hidden but its document stays loaded, so the scripts below still run at the
  // server's origin.
  EXPECT_FALSE(app->shell().is_mapped(LABEL));
  EXPECT_EQ(app->shell().title("main"), "Orvi Browser");
  EXPECT_TRUE(load_state(app->app()).history.empty());
  // The chrome's own storage is not browsing data.
  EXPECT_EQ(app->value_of("ui", "return localStorage.getItem('orvi_theme');"), "dark");

  ASSERT_EQ(page("document.cookie = 'after=2; max-age=3600'; return document.cookie;"), "after=2");
  const auto cookie_file = app_data_root(app->app()).value() / "webview_data" / "cookies.sqlite";
  ASSERT_TRUE(app->run_until([&] {
    auto seen = app->call(LABEL, "return document.cookie;");
    return seen.ok() && *seen == "after=2" && std::filesystem::exists(cookie_file);
  }));

  // The old application must be gone before the next is built; assigning directly would construct
  // the second while the first still runs.
  app.reset();
  app = std::make_unique<GuiApp>();
  ASSERT_TRUE(app->open_chrome());
  // The restored tab loads its page at start; opening another before that
  // load has begun would race it.
  ASSERT_TRUE(shows("/a"));
  // A cookie set at /a gets the default path /, so /b sees it too.
  open("/b");
  EXPECT_EQ(page("return document.cookie;"), "after=2");
}

}  // namespace
}  // namespace orvi
