#include <glib.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "app/browser_hooks.h"
#include "browser/active_tab.h"
#include "browser/hooks.h"
#include "browser/open_page.h"
#include "browser/site_cache/capture_live.h"
#include "browser/site_cache/index.h"
#include "browser/site_cache/reapply_scripts.h"
#include "click_until.h"
#include "closed_port.h"
#include "common/c_ptr.h"
#include "fixtures/fake_site.h"
#include "fixtures/local_server.h"
#include "gui_app.h"
#include "own_display.h"
#include "real_input.h"
#include "support/files.h"
#include "screenshot.h"

namespace orvi {
namespace {

using test::GuiApp;
using test::LocalServer;

constexpr const char* SHOP_PAGE = R"(<!doctype html><html><head><title>shop</title>
  <link rel="stylesheet" href="/style.css?v=1&amp;x=2">
  <link rel="icon" href="/favicon.ico">
  <style> body { margin: 7px; } </style>
  <style id="orvi-cached-css">.from-the-cache { color: red; }</style>
  <script src="/app.js"></script>
  <script> window.inlineRan = true; </script>
  <script type="text/template">not code</script>
  <script data-orvi-cached-src="http://elsewhere.test/cached.js">window.fromTheCache = 1;</script>
</head><body>
  <img id="logo" src="/logo.png"><video poster="/poster.jpg"><source src="/clip.mp4"></video>
  <script>const late = document.createElement('style'); late.textContent = '.late { color: blue; }';
    document.head.appendChild(late);</script>
</body></html>)";

// Posts, again and again, a forged whole reply for every early capture id:
// it would answer for any capture under way if it could reach the host.
constexpr const char* FORGE = R"(window.forge = (post) => setInterval(() => {
    for (let i = 1; i < 100; i++) {
      const query = new URLSearchParams({id: 'css-' + i, part: '0', total: '1',
                                         data: JSON.stringify({links: ['http://evil.test/forged.css']})});
      post('redevazezir://css-capture?' + query);
    }
  }, 2);)";
constexpr const char* FORGE_BY_NAVIGATION = "window.forge((address) => { location.href = address; });";

constexpr const char* IMAGE_PAGE = R"(<!doctype html><title>images</title><img id="gone" src="/gone.png">)";

std::string one_pixel_png() {
  gsize length = 0;
  const CPtr<guchar, g_free> bytes(g_base64_decode(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==", &length));
  return std::string(reinterpret_cast<const char*>(bytes.get()), length);
}

// A PNG of one colour and the given size: images whose width tells which
// one a page shows.
std::string png_of(int width, int height, guint32 rgba) {
  const CPtr<GdkPixbuf, g_object_unref> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height));
  gdk_pixbuf_fill(pixbuf.get(), rgba);
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", nullptr, nullptr));
  const CPtr<gchar, g_free> owned(buffer);
  return std::string(buffer, size);
}

// A documentation site's page: its theme imports sheets that import others
// (and, back, the theme), one of them in a folder of its own with relative
// backgrounds; its images come from srcset candidates, one of a picture.
constexpr const char* GUIDE_PAGE = R"(<!doctype html><html><head><title>guide</title>
  <link rel="stylesheet" href="/theme/main.css">
</head><body>
  <h1>Guide</h1><p class="note">A note.</p><div id="banner"></div>
  <img id="hero" src="/img/hero-small.png" srcset="/img/hero.png 1x, /img/hero-2x.png 2x">
  <img id="only" srcset="/img/only.png">
  <picture><source srcset="/img/wide.png"><img id="pictured" src="/img/narrow.png"></picture>
</body></html>)";

// What the guide's styles and images come to, as the engine computes them.
constexpr const char* GUIDE_LOOK = R"(const look = (selector, names) => {
    const style = getComputedStyle(document.querySelector(selector));
    return names.map((name) => style.getPropertyValue(name));
  };
  const image = (id) => [document.getElementById(id).naturalWidth, document.getElementById(id).naturalHeight];
  return [
    look('body', ['margin-top', 'background-color']),
    look('h1', ['color', 'border-top-width']),
    look('p.note', ['font-size', 'letter-spacing']),
    look('#banner', ['background-image', 'width', 'height', 'color']),
    image('hero'),
    image('only'),
    image('pictured'),
  ];)";

class SiteCache : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gui.open_chrome());
    // Capture replies come to this test's own list of waiting captures.
    gui.app().browser.hooks.handle_css_capture_navigation = [this](App&, const std::string& label,
                                                                   const std::string& url) {
      ++pieces_from[label];
      handle_css_capture_navigation(pending, label, url);
    };
  }

  void open(const std::string& tab, const std::string& path, const std::string& ready = "true") {
    ASSERT_TRUE(navigate_to(gui.app(), server.url(path), tab, false).ok());
    ASSERT_TRUE(gui.wait_for_page(tab_label(tab), ready)) << path;
  }

  std::optional<CapturedDomResources> capture(const std::string& tab, const std::string& key) {
    std::optional<CapturedDomResources> result;
    std::atomic<bool> done{false};
    std::thread worker([&] {
      result = capture_live_dom_resources(gui.app(), pending, tab_label(tab), key);
      done = true;
    });
    EXPECT_TRUE(gui.run_until([&] { return done.load(); }));
    worker.join();
    return result;
  }

  std::filesystem::path site_folder() { return *gui.app().paths.app_data_dir() / "site_cache" / "127.0.0.1"; }

  // Real clicks need a display no other test's windows share.
  const bool own_display_ = (test::use_own_display(), true);
  GuiApp gui;
  PendingCssCaptures pending;
  std::map<std::string, int> pieces_from;  // reply pieces that reached the host, by tab web view
  LocalServer server{[](httplib::Server& s) {
    const auto serve = [&s](const std::string& path, std::string body, const std::string& type) {
      s.Get(path, [body, type](const httplib::Request&, httplib::Response& r) { r.set_content(body, type); });
    };
    serve("/shop", SHOP_PAGE, "text/html");
    serve("/forger", std::string("<!doctype html><title>forger</title><script>") + FORGE + FORGE_BY_NAVIGATION +
                         "</script>",
          "text/html");
    serve("/images", IMAGE_PAGE, "text/html");
    serve("/style.css", "h1 { color: green; }", "text/css");
    serve("/app.js", "window.appRan = true;", "application/javascript");
    serve("/logo.png", one_pixel_png(), "image/png");
  }};
};

TEST_F(SiteCache, CapturesWhatTheLivePageUsesButNotWhatTheCacheAddedToIt) {
  open("tab-1", "/shop", "window.appRan");
  const auto captured = capture("tab-1", "127.0.0.1");
  ASSERT_TRUE(captured);
  // The style added by the page's script is there; the re-applied one and
  // the highlighter's are not, and a style element's rules, as the engine
  // writes them, are not repeated.
  EXPECT_EQ(captured->inline_css, "body { margin: 7px; }\n.late { color: blue; }");
  EXPECT_EQ(captured->links, (std::vector<std::string>{server.url("/style.css?v=1&x=2")}));
  EXPECT_EQ(captured->inline_js, (std::vector<std::string>{
                                     "window.inlineRan = true;",
                                     "const late = document.createElement('style'); late.textContent = '.late { "
                                     "color: blue; }';\n    document.head.appendChild(late);",
                                 }));
  EXPECT_EQ(captured->js_links, (std::vector<std::string>{server.url("/app.js")}));
  EXPECT_EQ(captured->asset_urls, (std::vector<std::string>{server.url("/logo.png"), server.url("/favicon.ico"),
                                                            server.url("/clip.mp4"), server.url("/poster.jpg")}));
  EXPECT_EQ(pending.size(), 0u);

  // The script ran in a world of its own: the page saw none of it.
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", "return typeof window.webkit?.messageHandlers?.orviCssCapture;"),
            "undefined");
  // Another site's capture asks nothing.
  EXPECT_FALSE(capture("tab-1", "localhost"));
}

TEST_F(SiteCache, NeitherAPageNorAnotherTabCanAnswerForACapture) {
  open("tab-2", "/forger");
  open("tab-1", "/shop", "window.appRan");
  // The page being captured forges, and so does another tab from its own
  // capture world.
  ASSERT_EQ(gui.value_of("browser-tab-tab-1", std::string(FORGE) + FORGE_BY_NAVIGATION + "return true;"), true);
  ASSERT_TRUE(gui.shell()
                  .evaluate_script_in_world(
                      "browser-tab-tab-2", CSS_CAPTURE_WORLD,
                      std::string(FORGE) + "window.forge((a) => window.webkit.messageHandlers.orviCssCapture.postMessage(a));")
                  .ok());
  for (int i = 0; i < 3; ++i) {
    const auto captured = capture("tab-1", "127.0.0.1");
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->links, (std::vector<std::string>{server.url("/style.css?v=1&x=2")}));
  }
  EXPECT_EQ(pending.size(), 0u);
  // The other tab's forged pieces did reach the host, and were dropped there;
  // from the captured tab came its three replies alone.
  EXPECT_GT(pieces_from["browser-tab-tab-2"], 0);
  EXPECT_EQ(pieces_from["browser-tab-tab-1"], 3);
}

TEST_F(SiteCache, ACachedSiteGetsItsStylesImagesAndScriptsBackAtEveryLoad) {
  // Large enough for both to reach the page in pieces.
  test::write_file(site_folder() / "styles.css", "/* Orvi Browser cached CSS for 127.0.0.1 */\n/* " +
                                                     std::string(100000, '-') +
                                                     " */\nbody { background: rgb(1, 2, 3); }\n");
  std::string padded_png = one_pixel_png();
  padded_png.resize(100000, '\0');  // past the image's end: it still shows
  test::write_file(site_folder() / "assets" / "0123456789abcdef.png", padded_png);
  test::write_file(site_folder() / "assets_index.json",
                   Json::array({{{"url", server.url("/gone.png")}, {"mime", "image/png"}, {"file", "0123456789abcdef.png"}}})
                       .dump(2));
  test::write_file(site_folder() / "scripts" / "fedcba9876543210.js", "window.cachedRuns = (window.cachedRuns || 0) + 1;");
  test::write_file(site_folder() / "scripts_index.json",
                   Json::array({{{"url", server.url("/gone.js")}, {"file", "fedcba9876543210.js"}}}).dump(2));

  const std::string restored =
      "document.getElementById('orvi-cached-css') && document.getElementById('gone').naturalWidth === 1 && "
      "window.cachedRuns === 1";
  open("tab-1", "/images", restored);
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", "return getComputedStyle(document.body).backgroundColor;"),
            "rgb(1, 2, 3)");
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", "return document.querySelectorAll('[data-orvi-cached-src]').length;"), 1);

  ASSERT_EQ(gui.value_of("browser-tab-tab-1", "window.beforeReload = true; return true;"), true);
  ASSERT_TRUE(gui.shell().reload("browser-tab-tab-1").ok());
  EXPECT_TRUE(gui.wait_for_page("browser-tab-tab-1", "!window.beforeReload && " + restored));
}

TEST_F(SiteCache, CachingTheActiveTabTakesItsLivePageAndAReloadGetsItBack) {
  // The program's own hooks, end to end: the capture's pieces go to its list.
  gui.app().browser.hooks = make_browser_hooks();
  open("tab-1", "/shop", "window.appRan");
  auto cached = gui.invoke("cache_page_css", {{"url", server.url("/shop")}});
  ASSERT_TRUE(cached.ok()) << cached.error();
  EXPECT_EQ((*cached)["cached_css_domains"], Json::array({"127.0.0.1"}));

  // The style the page's script added exists only in the live page: only the
  // capture can have found it.
  const std::string restored = "(document.getElementById('orvi-cached-css')?.textContent || '').includes('.late')";
  ASSERT_EQ(gui.value_of("browser-tab-tab-1", "window.beforeReload = true; return true;"), true);
  ASSERT_TRUE(gui.shell().reload("browser-tab-tab-1").ok());
  EXPECT_TRUE(gui.wait_for_page("browser-tab-tab-1", "!window.beforeReload && " + restored));
  EXPECT_EQ(gui.value_of("browser-tab-tab-1",
                         "return document.getElementById('orvi-cached-css').textContent.includes('h1 { color: green; }');"),
            true);
}

TEST_F(SiteCache, ASiteWhoseSheetsAndImagesAllFailLooksAsItDidWhenCached) {
  gui.app().browser.hooks = make_browser_hooks();
  const std::map<std::string, test::SiteResource> files{
      {"/theme/main.css",
       {200, "text/css",
        "@import url(\"base/reset.css\") screen;\n@import 'parts/layout.css' layer(site);\n"
        "h1 { color: rgb(10, 20, 30); }\n#banner { color: rgb(40, 50, 60); }\n"}},
      {"/theme/base/reset.css",
       {200, "text/css", "@import \"../fonts/typo.css\";\n@import \"../main.css\";\nbody { margin: 11px; }\n"}},
      {"/theme/fonts/typo.css",
       {200, "text/css", "p.note { font-size: 19px; letter-spacing: 2px; }\nh1 { border-top: 4px solid; }\n"}},
      // Layered: loses to the theme's own colour for the banner.
      {"/theme/parts/layout.css",
       {200, "text/css",
        "#banner { background-image: url(img/stripes.png); width: 120px; height: 30px; color: red; }\n"
        "body { background-color: rgb(250, 240, 200); }\n"}},
      {"/theme/parts/img/stripes.png", {200, "image/png", png_of(4, 4, 0x3060c0ff)}},
      {"/img/hero-small.png", {200, "image/png", png_of(1, 1, 0x000000ff)}},
      {"/img/hero.png", {200, "image/png", png_of(60, 40, 0xc03030ff)}},
      {"/img/hero-2x.png", {200, "image/png", png_of(120, 80, 0xc03030ff)}},
      {"/img/only.png", {200, "image/png", png_of(30, 50, 0x30a030ff)}},
      {"/img/wide.png", {200, "image/png", png_of(50, 20, 0x3030c0ff)}},
      {"/img/narrow.png", {200, "image/png", png_of(1, 1, 0x000000ff)}},
  };
  auto served = files;
  served["/docs/guide/page.html"] = {200, "text/html", GUIDE_PAGE};
  test::SiteHost site(served);
  const std::string label = tab_label("tab-1");
  ASSERT_TRUE(navigate_to(gui.app(), site.url("/docs/guide/page.html"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(label,
                                "document.getElementById('hero').naturalWidth === 60 && "
                                "document.getElementById('only').naturalWidth === 30 && "
                                "document.getElementById('pictured').naturalWidth === 50 && "
                                "getComputedStyle(document.querySelector('p.note')).fontSize === '19px'"));
  const Json first = gui.value_of(label, GUIDE_LOOK);
  ASSERT_EQ(first[2], Json::array({"19px", "2px"})) << first.dump();
  ASSERT_EQ(first[3][0], "url(\"" + site.url("/theme/parts/img/stripes.png") + "\")") << first.dump();

  auto cached = gui.invoke("cache_page_css", {{"url", site.url("/docs/guide/page.html")}});
  ASSERT_TRUE(cached.ok()) << cached.error();

  for (const auto& [path, resource] : files) site.set(path, {404, "text/plain", "gone"});
  site.forget_requests();
  ASSERT_EQ(gui.value_of(label, "window.beforeReload = true; return true;"), true);
  ASSERT_TRUE(gui.shell().reload(label).ok());
  ASSERT_TRUE(gui.wait_for_page(label,
                                "!window.beforeReload && document.getElementById('orvi-cached-css') && "
                                "document.getElementById('hero').naturalWidth > 1 && "
                                "document.getElementById('only').naturalWidth > 0 && "
                                "document.getElementById('pictured').naturalWidth > 1"));
  EXPECT_EQ(gui.value_of(label, GUIDE_LOOK), first);
  // The page did ask for its own sheet again, and got nothing.
  const auto requests = site.requests();
  EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                          [](const test::SiteRequest& request) { return request.path == "/theme/main.css"; }));

  // For a person to look at: the restored images, the theme's colours.
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view(label)), "site_cache_restored_guide");
}

// A page that links another host's private JSON as a sheet, a script and an
// image, and shows another host's image that fails its cross-origin check,
// then reads what it can of its own document.
constexpr const char* HOSTILE_PAGE = R"(<!doctype html><html><head><title>hostile</title>
  <link rel="stylesheet" href="/style.css">
  <link rel="stylesheet" href="OTHER/secret.json">
  <script src="OTHER/secret.json"></script>
</head><body>
  <img id="json" src="OTHER/secret.json"><img id="pixel" crossorigin="anonymous" src="OTHER/pixel.png">
  <script>window.readable = () => document.documentElement.outerHTML +
    Array.from(document.images, (img) => img.src).join(' ') +
    Array.from(document.scripts, (script) => script.text).join(' ');</script>
</body></html>)";

TEST_F(SiteCache, AHostilePageReadsNothingOfAnotherHostAfterCachingIt) {
  gui.app().browser.hooks = make_browser_hooks();
  LocalServer other(
      [](httplib::Server& s) {
        s.Get("/secret.json", [](const httplib::Request&, httplib::Response& r) {
          r.set_content(R"({"token": "s3cr3t"})", "application/json");
        });
        s.Get("/pixel.png",
              [](const httplib::Request&, httplib::Response& r) { r.set_content(one_pixel_png(), "image/png"); });
      },
      {.host = "127.0.0.2"});
  std::string page = HOSTILE_PAGE;
  for (auto at = page.find("OTHER"); at != std::string::npos; at = page.find("OTHER")) {
    page.replace(at, 5, other.url(""));
  }
  LocalServer hostile([&page](httplib::Server& s) {
    s.Get("/hostile", [page](const httplib::Request&, httplib::Response& r) { r.set_content(page, "text/html"); });
    s.Get("/style.css",
          [](const httplib::Request&, httplib::Response& r) { r.set_content("h1 { color: green; }", "text/css"); });
  });
  ASSERT_TRUE(navigate_to(gui.app(), hostile.url("/hostile"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-1"), "window.readable && document.readyState === 'complete'"));

  auto cached = gui.invoke("cache_page_css", {{"url", hostile.url("/hostile")}});
  ASSERT_TRUE(cached.ok()) << cached.error();
  // The other host's image was an image: stored, but never handed back.
  const auto site = *gui.app().paths.app_data_dir() / "site_cache" / "127.0.0.1";
  EXPECT_EQ(test::read_file(site / "css_index.json"), Json::array({hostile.url("/style.css")}).dump(2));
  const auto scripts = read_script_index(site / "scripts_index.json");
  ASSERT_EQ(scripts.size(), 1u);  // the page's own inline one
  EXPECT_FALSE(scripts[0].url);
  EXPECT_EQ(read_asset_index(site / "assets_index.json").size(), 1u);

  ASSERT_EQ(gui.value_of("browser-tab-tab-1", "window.beforeReload = true; return true;"), true);
  ASSERT_TRUE(gui.shell().reload("browser-tab-tab-1").ok());
  ASSERT_TRUE(gui.wait_for_page("browser-tab-tab-1",
                                "!window.beforeReload && window.readable && "
                                "(document.getElementById('orvi-cached-css')?.textContent || '').includes('green')"));
  // Past the image restore's second look.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  gui.run_until([&] { return std::chrono::steady_clock::now() > until; });
  const auto readable = gui.value_of("browser-tab-tab-1", "return window.readable();");
  ASSERT_TRUE(readable.is_string());
  const std::string text = readable.get<std::string>();
  EXPECT_EQ(text.find("s3cr3t"), std::string::npos);
  EXPECT_EQ(text.find("data:"), std::string::npos);
  EXPECT_EQ(text.find("data-orvi-cached-src"), std::string::npos);
}

TEST_F(SiteCache, TheSaveButtonShowsARunUnderWayInWhicheverTabShowsTheSite) {
  gui.app().browser.hooks = make_browser_hooks();
  // The page loads its sheet at once; the caching run's request for it waits
  // until the test lets it go.
  struct Held {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    int requests = 0;
  } held;
  LocalServer slow([&held](httplib::Server& s) {
    s.Get("/page", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("<!doctype html><title>Held</title><link rel=stylesheet href=/held.css><p>held", "text/html");
    });
    s.Get("/held.css", [&held](const httplib::Request&, httplib::Response& r) {
      std::unique_lock lock(held.mutex);
      if (held.requests++ > 0) held.released.wait_for(lock, std::chrono::seconds(30), [&held] { return held.release; });
      r.set_content("p { color: green; }", "text/css");
    });
  });
  const auto let_go = [&held] {
    const std::lock_guard lock(held.mutex);
    held.release = true;
    held.released.notify_all();
  };
  struct LetGo {
    std::function<void()> run;
    ~LetGo() { run(); }
  } let_go_at_end{let_go};

  ASSERT_TRUE(gui.wait_for_page("ui", "document.querySelector('#tabs-container [data-tab-id]')"));
  ASSERT_TRUE(navigate_to(gui.app(), slow.url("/page"), "tab-1", false).ok());
  ASSERT_TRUE(
      gui.wait_for_page("ui", "document.querySelector('[data-tab-id=\"tab-1\"] .tab-title')?.textContent === 'Held'"));
  const auto button_is = [&](const std::string& text, bool disabled) {
    return gui.wait_for_page(
        "ui", "document.getElementById('css-cache-save-btn').textContent === " + Json(text).dump() +
                  " && document.getElementById('css-cache-save-btn').disabled === " + (disabled ? "true" : "false"));
  };

  ASSERT_TRUE(gui.shell().emit_to_ui("browser-menu-action", "cache_site").ok());
  ASSERT_TRUE(button_is("Caching…", true));
  // Another tab shows no site; back on the first, the run is still shown.
  ASSERT_TRUE(gui.shell().emit_to_ui("browser-shortcut", {{"key", "t"}, {"shift", false}, {"alt", false}}).ok());
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('css-cache-domain').textContent === 'No active page'"));
  ASSERT_TRUE(button_is("Cache Site", true));
  ASSERT_EQ(gui.value_of("ui", "document.querySelector('[data-tab-id=\"tab-1\"]').click(); return true;"), true);
  ASSERT_TRUE(gui.wait_for_page("ui", "document.getElementById('css-cache-domain').textContent === '127.0.0.1'"));
  EXPECT_TRUE(button_is("Caching…", true));

  let_go();
  EXPECT_TRUE(button_is("Update Cache", false));
}

// A documentation page whose scripts come at the end of its body: a library,
// the sidebar's menu button that needs it, the copy buttons (deferred), a
// counter, one the page adds itself and, right after its load, one more.
// Each script notes that it ran.
constexpr const char* DOCS_PAGE = R"(<!doctype html><html><head><title>docs</title>
  <style>#sidebar { display: none; background: rgb(40, 90, 160); color: white; padding: 20px; }
    #sidebar.open { display: block; } #menu { font-size: 24px; }</style>
</head><body>
  <button id="menu">Menu</button><nav id="sidebar">Contents</nav><pre>make install</pre>
  <script src="/js/lib.js"></script>
  <script src="/js/menu.js"></script>
  <script defer src="/js/copy.js"></script>
  <script src="/js/count.js"></script>
  <script>
    const added = document.createElement('script');
    added.src = '/js/added.js';
    ADDED_ONLOAD
    document.body.append(added);
    addEventListener('load', () => setTimeout(() => {
      const late = document.createElement('script');
      late.src = '/js/late.js';
      document.body.append(late);
    }));
  </script>
</body></html>)";

std::string docs_page(const std::string& added_onload) {
  std::string page = DOCS_PAGE;
  return page.replace(page.find("ADDED_ONLOAD"), std::string("ADDED_ONLOAD").size(), added_onload);
}

test::SiteResource script_noting(const std::string& name, const std::string& code = "") {
  return {200, "application/javascript", code + "\n(window.ran = window.ran || []).push('" + name + "');"};
}

TEST_F(SiteCache, TheCachedCopyOfAScriptThatFailedRunsOnceWhereThePageMeantIt) {
  gui.app().browser.hooks = make_browser_hooks();
  test::ClosedPort closed;
  test::SiteHost site({
      {"/docs/page.html", {200, "text/html", docs_page("")}},
      {"/js/lib.js", script_noting("lib", "window.lib = {toggle: (element) => element.classList.toggle('open')};")},
      {"/js/menu.js", script_noting("menu",
                                    "document.getElementById('menu').addEventListener('click', "
                                    "() => lib.toggle(document.getElementById('sidebar')));")},
      {"/js/copy.js", script_noting("copy",
                                    "for (const pre of document.querySelectorAll('pre')) { "
                                    "const button = document.createElement('button'); "
                                    "button.className = 'copy'; button.textContent = 'Copy'; pre.after(button); }")},
      {"/js/count.js", script_noting("count")},
      {"/js/added.js", script_noting("added")},
      {"/js/late.js", script_noting("late")},
  });
  const std::string label = tab_label("tab-1");
  const std::string ran_all = "(window.ran || []).length === 6";
  ASSERT_TRUE(navigate_to(gui.app(), site.url("/docs/page.html"), "tab-1", false).ok());
  ASSERT_TRUE(gui.wait_for_page(label, ran_all));
  auto cached = gui.invoke("cache_page_css", {{"url", site.url("/docs/page.html")}});
  ASSERT_TRUE(cached.ok()) << cached.error();
  ASSERT_EQ((*cached)["cached_sites"]["127.0.0.1"]["js_count"], 7) << cached->dump();  // and the page's inline one

  // Now the library and the copy buttons are gone, the menu's server cannot
  // be reached, and the late script fails after a while; the counter still
  // loads, and so does the script the page adds, which the page now takes out
  // again once it has run.
  site.set("/docs/page.html", {200, "text/html", docs_page("added.onload = () => added.remove();")});
  site.set("/js/lib.js", {404, "text/plain", "gone"});
  site.set("/js/menu.js", {302, "text/plain", "", {}, closed.url("/js/menu.js")});
  site.set("/js/copy.js", {404, "text/plain", "gone"});
  site.set("/js/late.js", {404, "text/plain", "gone", std::chrono::milliseconds(1500)});
  ASSERT_EQ(gui.value_of(label, "window.beforeReload = true; return true;"), true);
  ASSERT_TRUE(gui.shell().reload(label).ok());
  ASSERT_TRUE(gui.wait_for_page(label, "!window.beforeReload && " + ran_all))
      << gui.value_of(label, "return window.ran;").dump();
  // Each cached copy ran in its place in the page's order, as the page's own
  // would have: the library and the menu before the counter, the deferred
  // one once the document was parsed (the added one may load before or after
  // that), the late one once it failed.
  const Json ran = gui.value_of(label, "return window.ran;");
  EXPECT_EQ(Json(std::vector<Json>(ran.begin(), ran.begin() + 3)), Json::array({"lib", "menu", "count"})) << ran;
  EXPECT_TRUE((ran[3] == "copy" && ran[4] == "added") || (ran[3] == "added" && ran[4] == "copy")) << ran;
  EXPECT_EQ(ran[5], "late") << ran;
  // Each cached copy stands right after the element whose script failed.
  EXPECT_EQ(
      gui.value_of(label, R"(return ['lib', 'menu', 'copy', 'late'].map((name) =>
      document.querySelector(`script[src="/js/${name}.js"]`).nextElementSibling?.dataset.orviCachedSrc);)"),
      Json::array({site.url("/js/lib.js"), site.url("/js/menu.js"), site.url("/js/copy.js"), site.url("/js/late.js")}));

  // The user opens the sidebar with the menu button.
  test::RealInput input(gui.shell());
  const Json menu = gui.value_of(label,
                                 "const r = document.getElementById('menu').getBoundingClientRect(); return [r.x + "
                                 "r.width / 2, r.y + r.height / 2];");
  ASSERT_TRUE(menu.is_array()) << menu.dump();
  ASSERT_TRUE(test::click_until(gui, input, label, menu[0].get<double>(), menu[1].get<double>(), [&] {
    return gui.value_of(label, "return document.getElementById('sidebar').offsetHeight > 0;") == true;
  }));
  EXPECT_EQ(gui.value_of(label, "return document.querySelectorAll('button.copy').length;"), 1);
  test::keep_screenshot(gui, GTK_WIDGET(gui.shell().web_view(label)), "site_cache_docs_scripts_restored");

  // Putting the cache back again, as caching the site again does, runs
  // nothing a second time.
  cached = gui.invoke("cache_page_css", {{"url", site.url("/docs/page.html")}});
  ASSERT_TRUE(cached.ok()) << cached.error();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  gui.run_until([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(
      gui.value_of(label, "return [window.ran.length, document.querySelectorAll('[data-orvi-cached-src]').length];"),
      Json::array({6, 4}));

  // Only the cached site's documents note how their scripts load: the same
  // page under another host name is not watched.
  EXPECT_EQ(gui.value_of(label, "return typeof globalThis.__orviScriptLoads;", REAPPLY_WORLD), "object");
  std::string elsewhere = site.url("/docs/page.html");
  elsewhere.replace(elsewhere.find("127.0.0.1"), 9, "localhost");
  ASSERT_TRUE(navigate_to(gui.app(), elsewhere, "tab-2", false).ok());
  ASSERT_TRUE(gui.wait_for_page(tab_label("tab-2"), "document.readyState === 'complete'"));
  EXPECT_EQ(gui.value_of(tab_label("tab-2"), "return typeof globalThis.__orviScriptLoads;", REAPPLY_WORLD),
            "undefined");
}

TEST_F(SiteCache, AnUncachedSiteGetsNothing) {
  open("tab-1", "/images");
  // Long enough for the store to be read and any script to arrive.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  gui.run_until([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(gui.value_of("browser-tab-tab-1", R"(return [Boolean(document.getElementById('orvi-cached-css')),
      document.querySelectorAll('[data-orvi-cached-src]').length, document.getElementById('gone').src];)"),
            Json::array({false, 0, server.url("/gone.png")}));
}

}  // namespace
}  // namespace orvi
