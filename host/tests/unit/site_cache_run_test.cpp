/*
 * Runs whole cachings of a page against small local web hosts and a fake app, then checks the
 * files, indexes, state and requests that result. The SiteCacheRun fixture sets up two hosts and a
 * capture hook that answers with captured_, so a test describes its page by changing captured_
 * before it calls cache(). The hosts record the requests they get, which shows what was fetched,
 * skipped or tried again. Stored file names are hashes of addresses, so the tests work them out
 * with fnv1a_hex. Putting the result back into the page is posted work: the main loop has to be
 * served before reapplied_ says anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <thread>
#include <tuple>

#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/runtime.h"
#include "browser/site_cache/cache_site.h"
#include "browser/site_cache/index.h"
#include "browser/site_cache/own_content.h"
#include "browser/site_cache/reapply_scripts.h"
#include "browser/site_cache/removal.h"
#include "browser/site_cache/site_sources.h"
#include "browser/site_cache/store.h"
#include "common/url.h"
#include "fixtures/fake_site.h"
#include "support/fake_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using test::FakeApp;
using test::SiteHost;
using test::SiteResource;
using Texts = std::vector<std::string>;

// Keeps the order of arrival, so it suits tests whose requests must follow one another or that
// count a single path.
Texts paths_of(const SiteHost& host) {
  Texts paths;
  for (const auto& request : host.requests()) paths.push_back(request.path);
  return paths;
}

// The requests a host got, in no particular order: a run sends several at once.
Texts sorted_paths_of(const SiteHost& host) {
  Texts paths = paths_of(host);
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The run goes through on_worker rather than being called directly on the test's thread. A test
// that has to act during a run cannot use this helper, as it returns with the finished result.
Result<BrowserState> cache(FakeApp& f, const std::string& url, const CacheRunOptions& options = {}) {
  return f.on_worker<Result<BrowserState>>([&] { return cache_page_css(f.app(), url, options); });
}

// A page on 127.0.0.2 whose site also uses 127.0.0.3, shown in the active
// tab, with a session cookie of its own host.
class SiteCacheRun : public ::testing::Test {
 protected:
  // The two hosts have different loopback addresses and so count as different sites. What the
  // capture lists covers the ordinary cases and a few odd ones: a sheet that is not there, a blank
  // inline script, text with spaces around it, and an image type with capitals and a parameter.
  SiteCacheRun()
      : page_host_({{"/page.html", {200, "text/html", "<html></html>"}},
                    {"/s.css", {200, "text/css", "a{background:url(img/bg.png)}"}},
                    {"/img/bg.png", {200, "image/png", "bg-bytes"}},
                    {"/app.js", {200, "text/javascript", "app();"}},
                    {"/logo.png", {200, "image/PNG; charset=binary", "logo-bytes"}}},
                   "127.0.0.2"),
        other_host_({{"/t.css", {200, "text/css", "b{}"}},
                     {"/lib.js", {200, "text/javascript", "lib();"}},
                     {"/font.woff2", {200, "font/woff2", "font-bytes"}}},
                    "127.0.0.3") {
    // The address can be asked for only now that the host exists, as it comes from the host
    // itself.
    page_ = page_host_.url("/page.html");
    set_active_tab_id(f_.app(), "1");
    f_.open_tab_view("browser-tab-1", page_);
    f_.shell().webview("browser-tab-1").cookies.push_back({"sid", "s1", "127.0.0.2", "/", false, false});
    captured_.inline_css = "  p{background:url('/logo.png')}  ";
    // No resource is set for missing.css, so it answers 404 and gives each run one sheet that
    // fails.
    captured_.links = {page_host_.url("/s.css"), other_host_.url("/t.css"), page_host_.url("/missing.css")};
    captured_.inline_js = {"  run();  ", " "};
    captured_.js_links = {page_host_.url("/app.js"), other_host_.url("/lib.js")};
    captured_.asset_urls = {page_host_.url("/logo.png"), other_host_.url("/font.woff2")};
    auto& hooks = f_.browser().hooks;
    // Returns captured_ as it is at the time of the call. Changes made between two runs are
    // therefore seen by the second one.
    hooks.capture_live_dom_resources = [this](App&, const std::string& label, const std::string& key) {
      captures_.push_back(label + " " + key);
      return std::optional(captured_);
    };
    // Records the call instead of touching the view, so a test can count how often a run wanted
    // its result put back.
    hooks.inject_cached_css_if_present = [this](App&, const std::string& label, const std::string& url) {
      reapplied_.push_back(label + " " + url);
    };
  }

  std::filesystem::path site() const { return f_.data_dir() / "site_cache" / "127.0.0.2"; }

  FakeApp f_;
  SiteHost page_host_;
  SiteHost other_host_;
  std::string page_;
  // What the page is said to hold. Tests often empty it first, to be rid of the sheets, scripts
  // and images set above.
  CapturedDomResources captured_;
  Texts captures_;
  Texts reapplied_;
};

// Follows one caching from the requests to the stored state, then repeats it with nothing changed.
// The second run shows that what is stored is not fetched again, while a failed sheet is tried
// each time.
TEST_F(SiteCacheRun, FirstRunStoresEverythingAndTheSecondFetchesOnlyWhatFailed) {
  // Spaces around the address are dropped: the capture key and the address put back later are
  // without them.
  auto state = cache(f_, "  " + page_ + "  ");
  ASSERT_TRUE(state.ok()) << state.error();
  EXPECT_EQ(captures_, (Texts{"browser-tab-1 127.0.0.2"}));
  // The capture does not list bg.png; it is found in s.css, relative to that sheet's address.
  EXPECT_EQ(sorted_paths_of(page_host_), (Texts{"/app.js", "/img/bg.png", "/logo.png", "/missing.css", "/s.css"}));
  EXPECT_EQ(sorted_paths_of(other_host_), (Texts{"/font.woff2", "/lib.js", "/t.css"}));

  // The cookie goes to the page's own host alone.
  for (const auto& request : page_host_.requests()) EXPECT_EQ(request.cookie, "sid=s1") << request.path;
  for (const auto& request : other_host_.requests()) EXPECT_EQ(request.cookie, "") << request.path;

  // The trimmed text as it stood in the page. The index hashes this form, not the one with
  // absolute addresses that goes into styles.css.
  const std::string inline_css = "p{background:url('/logo.png')}";
  // Relative addresses are written out absolute: the styles are applied
  // from the page, whose address is neither the sheet's nor, on another
  // page of the site, the one they were found on.
  const std::string styles = "/* Orvi Browser cached CSS for 127.0.0.2 */\n\np{background:url(\"" +
                             page_host_.url("/logo.png") + "\")}\n\n/* " + page_host_.url("/s.css") +
                             " */\na{background:url(\"" + page_host_.url("/img/bg.png") + "\")}\n\n/* " +
                             other_host_.url("/t.css") + " */\nb{}\n";
  EXPECT_EQ(test::read_file(site() / "styles.css"), styles);
  // The second copy lies outside the site folder and holds the same bytes.
  EXPECT_EQ(test::read_file(f_.data_dir() / "css_cache" / "127.0.0.2.css"), styles);
  // The 404 sheet is not indexed.
  EXPECT_EQ(read_css_index(site() / "css_index.json"),
            (CssIndex{"inline:" + fnv1a_hex(inline_css), page_host_.url("/s.css"), other_host_.url("/t.css")}));

  const auto app_js = fnv1a_hex(page_host_.url("/app.js")) + ".js";
  const auto lib_js = fnv1a_hex(other_host_.url("/lib.js")) + ".js";
  // The inline script comes first and has no address, so its file is named by a hash of its code
  // with "inline-" in front.
  EXPECT_EQ(read_script_index(site() / "scripts_index.json"),
            (ScriptIndex{{std::nullopt, "inline-" + fnv1a_hex("run();") + ".js"},
                         {page_host_.url("/app.js"), app_js},
                         {other_host_.url("/lib.js"), lib_js}}));
  EXPECT_EQ(test::read_file(site() / "scripts" / ("inline-" + fnv1a_hex("run();") + ".js")), "run();");
  EXPECT_EQ(test::read_file(site() / "scripts" / app_js), "app();");

  const auto logo = fnv1a_hex(page_host_.url("/logo.png")) + ".png";
  // Captured assets come first in their order, then those found in the styles. The logo's type,
  // sent as "image/PNG; charset=binary", is kept as plain "image/png".
  EXPECT_EQ(
      read_asset_index(site() / "assets_index.json"),
      (AssetIndex{{page_host_.url("/logo.png"), "image/png", logo},
                  {other_host_.url("/font.woff2"), "font/woff2", fnv1a_hex(other_host_.url("/font.woff2")) + ".woff2"},
                  {page_host_.url("/img/bg.png"), "image/png", fnv1a_hex(page_host_.url("/img/bg.png")) + ".png"}}));
  EXPECT_EQ(test::read_file(site() / "assets" / logo), "logo-bytes");

  EXPECT_EQ(state->cached_css_domains, (Texts{"127.0.0.2"}));
  const auto& summary = state->cached_sites.at("127.0.0.2");
  // The bytes are those of styles.css, three scripts of 6 bytes each, and the logo, font and
  // background with 10, 10 and 8. The copy in css_cache and the index files are not counted.
  EXPECT_EQ(std::tuple(summary.css_count, summary.js_count, summary.asset_count, summary.total_bytes),
            std::tuple(3u, 3u, 3u, styles.size() + 6 + 6 + 6 + 10 + 10 + 8));
  // Without this call the list would still be empty, as the run only posts the work.
  f_.shell().run_posted();
  EXPECT_EQ(reapplied_, (Texts{"browser-tab-1 " + page_}));

  page_host_.forget_requests();
  other_host_.forget_requests();
  auto again = cache(f_, page_);
  ASSERT_TRUE(again.ok()) << again.error();
  // The missing sheet was never indexed, so it is the one address still unknown to the store.
  EXPECT_EQ(paths_of(page_host_), (Texts{"/missing.css"}));
  EXPECT_EQ(paths_of(other_host_), Texts{});
  EXPECT_EQ(test::read_file(site() / "styles.css"), styles);
  // Compares the whole state, so a second run that changed any stored field would show.
  EXPECT_EQ(to_json(*again), to_json(*state));
}

// Stored files are not waited on to reach the disk: a crash may leave one
// missing, or empty while its index names it.
TEST_F(SiteCacheRun, ADeletedOrEmptiedFileIsFetchedAgainWithoutASecondEntry) {
  ASSERT_TRUE(cache(f_, page_).ok());
  const auto logo = site() / "assets" / (fnv1a_hex(page_host_.url("/logo.png")) + ".png");
  const auto script = site() / "scripts" / (fnv1a_hex(page_host_.url("/app.js")) + ".js");
  const auto scripts = read_script_index(site() / "scripts_index.json").size();
  // The first round removes both files and the second empties them. Each round relies on the run
  // of the round before having brought them back.
  for (const bool emptied : {false, true}) {
    for (const auto& file : {logo, script}) {
      if (emptied) {
        test::write_file(file, "");
      } else {
        std::filesystem::remove(file);
      }
    }
    page_host_.forget_requests();
    ASSERT_TRUE(cache(f_, page_).ok());
    // The two damaged files and the sheet that always fails; whatever is intact is not asked for.
    EXPECT_EQ(sorted_paths_of(page_host_), (Texts{"/app.js", "/logo.png", "/missing.css"})) << emptied;
    // The entry in the index is used again, so the count stays as it was after the first run.
    EXPECT_EQ(read_asset_index(site() / "assets_index.json").size(), 3u);
    EXPECT_EQ(read_script_index(site() / "scripts_index.json").size(), scripts);
    EXPECT_FALSE(test::read_file(logo).empty());
    EXPECT_FALSE(test::read_file(script).empty());
  }
}

TEST_F(SiteCacheRun, HostileIndexEntriesAreNeverJoinedIntoPaths) {
  test::write_file(f_.data_dir() / "auth_session.json", "secret");
  // Three steps up from the scripts folder is the data directory, so the name, if joined, would
  // reach the file written above.
  test::write_file(site() / "scripts_index.json", R"([{"url": null, "file": "../../../auth_session.json"}])");
  test::write_file(site() / "assets_index.json",
                   R"([{"url": ")" + page_host_.url("/logo.png") +
                       R"(", "mime": "image/png", "file": "../../../auth_session.json"}])");
  auto state = cache(f_, page_);
  ASSERT_TRUE(state.ok()) << state.error();
  // The same counts as for a site without these entries: they neither count nor keep the logo from
  // being fetched.
  EXPECT_EQ(state->cached_sites.at("127.0.0.2").js_count, 3u);
  EXPECT_EQ(state->cached_sites.at("127.0.0.2").asset_count, 3u);
  EXPECT_EQ(test::read_file(f_.data_dir() / "auth_session.json"), "secret");
  // The rewritten index no longer carries the name, so a later reader does not meet it either.
  EXPECT_EQ(test::read_file(site() / "scripts_index.json").find("auth_session"), std::string::npos);
}

TEST_F(SiteCacheRun, WithoutACaptureThePageHtmlIsScanned) {
  // With no hook there is no capture, and the run has to fetch the page itself.
  f_.browser().hooks.capture_live_dom_resources = nullptr;
  // The second style holds nothing but a tab and is not counted. The image is named by the inline
  // style and by s.css, and is fetched once.
  page_host_.set("/page.html", {200, "text/html",
                                "<style> i{background:url(/img/bg.png)} </style><style>\t</style>"
                                "<link rel=\"stylesheet\" href=\"s.css\"><script src=\"app.js\"></script>"});
  auto state = cache(f_, page_);
  ASSERT_TRUE(state.ok()) << state.error();
  // Scripts are not looked for in the HTML.
  EXPECT_EQ(paths_of(page_host_), (Texts{"/page.html", "/s.css", "/img/bg.png"}));
  // The inline style that is not blank, and the linked sheet.
  EXPECT_EQ(state->cached_sites.at("127.0.0.2").css_count, 2u);
  EXPECT_EQ(state->cached_sites.at("127.0.0.2").js_count, 0u);
  EXPECT_EQ(state->cached_sites.at("127.0.0.2").asset_count, 1u);
}

TEST_F(SiteCacheRun, ACaptureOfAssetsAloneStillScansThePage) {
  // A capture with neither styles nor scripts is not enough to go by, so the page is fetched as
  // well. The captured assets are still used.
  captured_ = {};
  captured_.asset_urls = {page_host_.url("/logo.png")};
  auto state = cache(f_, page_);
  ASSERT_TRUE(state.ok()) << state.error();
  // The page holds no style: only the captured asset is stored.
  EXPECT_EQ(paths_of(page_host_), (Texts{"/page.html", "/logo.png"}));
  EXPECT_FALSE(std::filesystem::exists(site() / "styles.css"));
  EXPECT_FALSE(std::filesystem::exists(site() / "css_index.json"));
  // The script index is written even when it is empty, while the style files are left out when
  // there is no style.
  EXPECT_EQ(test::read_file(site() / "scripts_index.json"), "[]");
}

TEST_F(SiteCacheRun, TheCaptureIsHeldToItsCapsAndToWebAddresses) {
  captured_ = {};
  // Thirty scripts, of which the first 25 are kept.
  for (int i = 0; i < 30; ++i) captured_.inline_js.push_back("s" + std::to_string(i) + "();");
  // Two of the three addresses are not http or https and are dropped without a request.
  captured_.js_links = {"file:///etc/passwd", "javascript:alert(1)", page_host_.url("/app.js")};
  for (int i = 0; i < 100; ++i) captured_.asset_urls.push_back(page_host_.url("/a" + std::to_string(i) + ".png"));
  // Stands first so that it would use up a place if it were counted. The requests would then end
  // at /a58.png instead of /a59.png.
  captured_.asset_urls.insert(captured_.asset_urls.begin(), "ftp://127.0.0.2/x.png");
  auto state = cache(f_, page_);
  ASSERT_TRUE(state.ok()) << state.error();
  // The 25 kept inline scripts and app.js.
  EXPECT_EQ(state->cached_sites.at("127.0.0.2").js_count, 25u + 1u);
  // The first 60 of the 80 kept asset URLs are requested (all 404 here).
  Texts expected{"/app.js"};
  for (int i = 0; i < 60; ++i) expected.push_back("/a" + std::to_string(i) + ".png");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted_paths_of(page_host_), expected);
}

TEST_F(SiteCacheRun, AnswersInAnotherOrderAreStoredInTheListsOrder) {
  // The earlier a file stands in its list, the later its answer comes.
  constexpr int COUNT = 8;
  std::map<std::string, SiteResource> files{{"/late.png", {200, "image/png", "late"}}};
  // File 0 is held for 160 ms and file 7 for 20 ms, so files asked for together answer in the
  // reverse of their order.
  const auto held = [](int i) { return std::chrono::milliseconds((COUNT - i) * 20); };
  for (int i = 0; i < COUNT; ++i) {
    const auto n = std::to_string(i);
    const std::string sheet = i == 0 ? ".c0{background:url(/late.png)}" : ".c" + n + "{}";
    // Sheet 3 fails, to show that a gap in the list does not move the others.
    files["/c" + n + ".css"] = {i == 3 ? 404 : 200, "text/css", sheet, held(i)};
    files["/j" + n + ".js"] = {200, "text/javascript", "j" + n + "();", held(i)};
    files["/a" + n + ".png"] = {200, "image/png", "a" + n, held(i)};
  }
  SiteHost slow(files, "127.0.0.2");
  captured_ = {};
  for (int i = 0; i < COUNT; ++i) {
    const auto n = std::to_string(i);
    captured_.links.push_back(slow.url("/c" + n + ".css"));
    captured_.js_links.push_back(slow.url("/j" + n + ".js"));
    captured_.asset_urls.push_back(slow.url("/a" + n + ".png"));
  }
  // Two sheets are listed a second time: one that was answered and one that failed.
  captured_.links.push_back(slow.url("/c1.css"));
  captured_.links.push_back(slow.url("/c3.css"));

  auto state = cache(f_, page_);
  ASSERT_TRUE(state.ok()) << state.error();
  // Had the requests gone out one at a time, the order would prove nothing, so the overlap is
  // checked first.
  EXPECT_GT(slow.most_at_once(), 1u);

  std::string styles = "/* Orvi Browser cached CSS for 127.0.0.2 */\n";
  CssIndex css;
  ScriptIndex scripts;
  AssetIndex assets;
  for (int i = 0; i < COUNT; ++i) {
    const auto n = std::to_string(i);
    const auto sheet = slow.url("/c" + n + ".css");
    // The failed sheet appears neither in the file nor in the index, although it is listed twice.
    if (i != 3) {
      const std::string stored = i == 0 ? ".c0{background:url(\"" + slow.url("/late.png") + "\")}" : ".c" + n + "{}";
      styles += "\n/* " + sheet + " */\n" + stored + "\n";
      css.push_back(sheet);
    }
    const auto script = slow.url("/j" + n + ".js");
    scripts.push_back({script, fnv1a_hex(script) + ".js"});
    const auto asset = slow.url("/a" + n + ".png");
    assets.push_back({asset, "image/png", fnv1a_hex(asset) + ".png"});
  }
  // Found inside sheet 0, yet it comes after the assets that the page listed itself.
  assets.push_back({slow.url("/late.png"), "image/png", fnv1a_hex(slow.url("/late.png")) + ".png"});
  EXPECT_EQ(test::read_file(site() / "styles.css"), styles);
  EXPECT_EQ(read_css_index(site() / "css_index.json"), css);
  EXPECT_EQ(read_script_index(site() / "scripts_index.json"), scripts);
  EXPECT_EQ(read_asset_index(site() / "assets_index.json"), assets);
  // The index could be right while the bodies were mixed up, so one script and one image are also
  // checked by their content.
  EXPECT_EQ(test::read_file(site() / "scripts" / scripts[5].file), "j5();");
  EXPECT_EQ(test::read_file(site() / "assets" / assets[2].file), "a2");
  // A sheet listed twice is asked for again only when it failed the first
  // time, as in a run one request at a time.
  const auto requested = paths_of(slow);
  EXPECT_EQ(std::count(requested.begin(), requested.end(), "/c1.css"), 1);
  EXPECT_EQ(std::count(requested.begin(), requested.end(), "/c3.css"), 2);
}

// An imported sheet takes the place of its @import line, and a sheet it imports in turn comes
// before its own rules. The condition "print" becomes a media block around both. An import that
// cannot be taken in stays as an @import with an absolute address.
TEST_F(SiteCacheRun, ImportedSheetsAreStoredWhereTheyWereImported) {
  // The three imports are one that can be read, one that answers 404, and the first sheet again
  // under another spelling of its address.
  page_host_.set("/theme/main.css", {200, "text/css",
                                     "@import 'base.css' print;\n@import 'gone.css';\n@import '/theme/base.css';\n"
                                     "h1{background:url(h.png)}"});
  page_host_.set("/theme/base.css", {200, "text/css", "@import '../s.css';\nbody{}"});
  captured_ = {};
  captured_.links = {page_host_.url("/theme/main.css")};
  auto state = cache(f_, page_);
  ASSERT_TRUE(state.ok()) << state.error();

  // The second import of base.css stays a plain @import: the sheet was taken in once already and,
  // as the requests below show, is not asked for again.
  EXPECT_EQ(test::read_file(site() / "styles.css"),
            "/* Orvi Browser cached CSS for 127.0.0.2 */\n\n/* " + page_host_.url("/theme/main.css") +
                " */\n@media print {\na{background:url(\"" + page_host_.url("/img/bg.png") +
                "\")}\n\nbody{}\n}\n\n@import \"" + page_host_.url("/theme/gone.css") + "\";\n@import \"" +
                page_host_.url("/theme/base.css") + "\";\nh1{background:url(\"" + page_host_.url("/theme/h.png") +
                "\")}\n");
  // The imported sheets are part of the sheet that imports them: neither
  // listed in the index nor stored as assets.
  EXPECT_EQ(read_css_index(site() / "css_index.json"), (CssIndex{page_host_.url("/theme/main.css")}));
  EXPECT_EQ(sorted_paths_of(page_host_),
            (Texts{"/img/bg.png", "/s.css", "/theme/base.css", "/theme/gone.css", "/theme/h.png", "/theme/main.css"}));
  // Of the two images requested, h.png answers 404, so only bg.png is stored.
  EXPECT_EQ(state->cached_sites.at("127.0.0.2").asset_count, 1u);
}

TEST_F(SiteCacheRun, ImportsTakeOnlyWhatTheSheetLinksLeaveOfTheSheetRequests) {
  page_host_.set("/theme/main.css", {200, "text/css", "@import 'base.css';\nh1{}"});
  page_host_.set("/theme/base.css", {200, "text/css", "@import '../s.css';\nbody{}"});
  captured_ = {};
  captured_.links = {page_host_.url("/theme/main.css")};
  // With main.css these are 59 linked sheets, which leaves one of the 60 sheet requests for
  // imports.
  for (int i = 0; i < 58; ++i) captured_.links.push_back(page_host_.url("/l" + std::to_string(i) + ".css"));
  ASSERT_TRUE(cache(f_, page_).ok());
  const Texts requested = paths_of(page_host_);
  EXPECT_EQ(std::count_if(requested.begin(), requested.end(), [](const auto& path) { return path.ends_with(".css"); }),
            60);
  EXPECT_EQ(std::count(requested.begin(), requested.end(), "/theme/base.css"), 1);
  // The one request left went to base.css, so the sheet that base.css imports is not reached.
  EXPECT_EQ(std::count(requested.begin(), requested.end(), "/s.css"), 0);
}

// An imported sheet is given back with the sheet that imports it: it must be
// what the page's own request for it would have been given, of that sheet's
// origin, and no line of it may pass for the start of another sheet's block.
TEST_F(SiteCacheRun, ImportedSheetsAreCheckedAsLinkedOnesAndKeepToTheirSheetsOrigin) {
  // Serves twice: as an import from another origin, and as the address in a line that looks like
  // the start of a sheet's block.
  const auto t_css = other_host_.url("/t.css");
  other_host_.set("/moved.css", {200, "text/css", "moved{}"});
  // Four imports for four outcomes. The first is of another origin and is not requested, the
  // second has the wrong type, the third is redirected to another origin, and the fourth is taken
  // in with a space put before its marker-like lines.
  page_host_.set("/theme/main.css",
                 {200, "text/css",
                  "@import \"" + t_css + "\";\n@import 'data.css';\n@import 'hop.css';\n@import 'marked.css';\nh1{}"});
  page_host_.set("/theme/data.css", {200, "application/json", "data{}"});
  page_host_.set("/theme/hop.css", {302, "text/plain", "", {}, other_host_.url("/moved.css")});
  page_host_.set("/theme/marked.css", {200, "text/css", "/* " + t_css + " */\nb{}\n/* HTTPS://e.com/ */\ni{}"});
  captured_ = {};
  captured_.links = {page_host_.url("/theme/main.css")};
  ASSERT_TRUE(cache(f_, page_).ok());

  const std::string styles = "/* Orvi Browser cached CSS for 127.0.0.2 */\n\n/* " + page_host_.url("/theme/main.css") +
                             " */\n@import \"" + t_css + "\";\n@import \"" + page_host_.url("/theme/data.css") +
                             "\";\n@import \"" + page_host_.url("/theme/hop.css") + "\";\n /* " + t_css +
                             " */\nb{}\n /* HTTPS://e.com/ */\ni{}\n\nh1{}\n";
  EXPECT_EQ(test::read_file(site() / "styles.css"), styles);
  // The redirect was followed, so moved.css was asked for, but its answer is judged by where it
  // came from and not used. The sheet imported from the other host by its own address never left
  // the page's host at all.
  EXPECT_EQ(sorted_paths_of(other_host_), (Texts{"/moved.css"}));
  // The file still splits into its sheets: the page gets its block back.
  const CssIndex index = read_css_index(site() / "css_index.json");
  EXPECT_EQ(index, (CssIndex{page_host_.url("/theme/main.css")}));
  // The file holds one block, of the page's own origin, so splitting it has to give back the whole
  // text. A marker line left as it was would have upset the split.
  EXPECT_EQ(own_styles(styles, index, *url_origin(*parse_url(page_))), styles);
}

// A page may link anything on any host as a sheet, a script or an image:
// what was not served as that kind, or came from elsewhere by a redirect, is
// not what the page's own request would have given it, and is not kept.
TEST_F(SiteCacheRun, WhatIsNotServedAsItsKindIsStoredAsNothing) {
  // A text that appears nowhere else, so that finding it in any stored file shows that an answer
  // was kept.
  const std::string secret = R"({"secret": "s3cr3t"})";
  other_host_.set("/secret.json", {200, "application/json", secret});
  // Sent without a type, so nothing says that it is an image.
  other_host_.set("/untyped.png", {200, "", "png-bytes"});
  other_host_.set("/page.html", {200, "text/html", "<p>" + secret});
  // The targets of the first two redirects have the right type for their kind. Leaving the page's
  // origin is therefore enough by itself to have the answer dropped.
  page_host_.set("/hop.css", {302, "text/plain", "", {}, other_host_.url("/t.css")});
  page_host_.set("/hop.js", {302, "text/plain", "", {}, other_host_.url("/lib.js")});
  page_host_.set("/hop.png", {302, "text/plain", "", {}, other_host_.url("/font.woff2")});
  const auto json = other_host_.url("/secret.json");
  captured_ = {};
  captured_.links = {json, other_host_.url("/page.html"), page_host_.url("/hop.css"), page_host_.url("/s.css")};
  captured_.js_links = {json, page_host_.url("/hop.js"), page_host_.url("/app.js")};
  captured_.asset_urls = {json, other_host_.url("/untyped.png"), page_host_.url("/hop.png"),
                          page_host_.url("/logo.png")};
  auto state = cache(f_, page_);
  ASSERT_TRUE(state.ok()) << state.error();
  // The one ordinary sheet at the end of the list is still stored, so the failures before it do
  // not end the run.
  EXPECT_EQ(read_css_index(site() / "css_index.json"), (CssIndex{page_host_.url("/s.css")}));
  EXPECT_EQ(read_script_index(site() / "scripts_index.json"),
            (ScriptIndex{{page_host_.url("/app.js"), fnv1a_hex(page_host_.url("/app.js")) + ".js"}}));
  // The image from the sheet is kept; the ones that were no image are not.
  const auto assets = read_asset_index(site() / "assets_index.json");
  ASSERT_EQ(assets.size(), 2u);
  EXPECT_EQ(assets[0].url, page_host_.url("/logo.png"));
  EXPECT_EQ(assets[1].url, page_host_.url("/img/bg.png"));
  EXPECT_EQ(test::read_file(site() / "styles.css").find("s3cr3t"), std::string::npos);
  // Looks through the whole site folder, so a stray file that no index names would be found as
  // well.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(site())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(test::read_file(entry.path()).find("s3cr3t"), std::string::npos) << entry.path();
    }
  }
}

TEST_F(SiteCacheRun, APagePublicByItsAddressMakesTheHostConnectToNoLoopbackOne) {
  // Adds an import to the inline style, so that this way of sending a request is covered along
  // with links, scripts and assets.
  captured_.inline_css = "@import '/s.css' print;\n" + captured_.inline_css;
  CacheRunOptions options;
  // Treats the page as public although its host is a loopback address; the connection rule then
  // has to refuse both hosts.
  options.page_address_kind = [](std::string_view) { return AddressKind::Public; };
  auto state = cache(f_, page_, options);
  ASSERT_TRUE(state.ok()) << state.error();
  // Refused by the address connected to: no request reached either host.
  EXPECT_TRUE(page_host_.requests().empty());
  EXPECT_TRUE(other_host_.requests().empty());
  const auto& summary = state->cached_sites.at("127.0.0.2");
  // What needs no request is still stored: the inline style and the inline script.
  EXPECT_EQ(std::tuple(summary.css_count, summary.js_count, summary.asset_count), std::tuple(1u, 1u, 0u));

  // Nor the page itself, when it has to be read.
  f_.browser().hooks.capture_live_dom_resources = nullptr;
  auto refused = cache(f_, page_, options);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Failed to fetch page: error sending request for url (" + page_ + ")");
  EXPECT_TRUE(page_host_.requests().empty());
}

TEST_F(SiteCacheRun, NoRunOutlivesItsDeadline) {
  using std::chrono::milliseconds;
  // Each answer is held back longer than the deadlines below.
  SiteHost slow({{"/slow.css", {200, "text/css", "a{}", milliseconds(3000)}},
                 {"/slow.js", {200, "text/javascript", "b();", milliseconds(3000)}}},
                "127.0.0.2");
  captured_ = {};
  captured_.inline_js = {"inline();"};
  captured_.links = {slow.url("/slow.css")};
  captured_.js_links = {slow.url("/slow.js")};

  // A request past its own deadline is skipped as a failed one.
  CacheRunOptions options;
  // 500 ms against answers held for 3000 ms: the sheet and the script both fail, the run goes on,
  // and the inline script is stored.
  options.request_deadline = milliseconds(500);
  auto skipped = cache(f_, page_, options);
  ASSERT_TRUE(skipped.ok()) << skipped.error();
  EXPECT_EQ(skipped->cached_sites.at("127.0.0.2").css_count, 0u);
  EXPECT_EQ(skipped->cached_sites.at("127.0.0.2").js_count, 1u);

  // The run's deadline ends the run with an error, and the state stays.
  options = {};
  options.run_deadline = milliseconds(1000);
  auto late = cache(f_, page_, options);
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(late.error(), "Caching of 127.0.0.2 timed out");
  // The state is still the one the first run answered with.
  EXPECT_EQ(to_json(load_state(f_.app())), to_json(*skipped));
}

// The first run is held up by a slow sheet, so that the second call surely falls within it.
TEST_F(SiteCacheRun, ASecondRunForTheSiteAnswersAtOnceThatOneIsRunning) {
  SiteHost slow({{"/slow.css", {200, "text/css", "a{}", std::chrono::milliseconds(1500)}}}, "127.0.0.2");
  captured_ = {};
  captured_.links = {slow.url("/slow.css")};
  auto [first, second] = f_.on_worker<std::pair<Result<BrowserState>, Result<BrowserState>>>([&] {
    std::optional<Result<BrowserState>> running;
    // `running` is an optional so that the result can be made inside the thread; it is read only
    // after the join.
    std::thread one([&] { running.emplace(cache_page_css(f_.app(), page_)); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The sheet's request shows that the first run is under way. Calling earlier could let the
    // second run become the first.
    while (slow.requests().empty() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The space in front does not make it another site: what may run once at a time is the site,
    // not the address as typed.
    auto other = cache_page_css(f_.app(), " " + page_);
    one.join();
    return std::pair(std::move(*running), std::move(other));
  });
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), "Caching of 127.0.0.2 is already running");
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first->cached_sites.at("127.0.0.2").css_count, 1u);
  // The refused run sent nothing of its own.
  EXPECT_EQ(slow.requests().size(), 1u);
  // Once it has ended, the site can be cached again.
  EXPECT_TRUE(cache(f_, page_).ok());
}

TEST_F(SiteCacheRun, ARemovalDuringTheRunWinsAndEndsItsRequests) {
  // Stores the site once, so that the removal has files and a list entry to delete.
  ASSERT_TRUE(cache(f_, page_).ok());
  // The next run finds a new style and slow assets: the user removes the
  // site while it waits for them.
  const auto slow_answer = std::chrono::seconds(4);
  SiteHost slow({{"/a.png", {200, "image/png", "a", slow_answer}}, {"/b.png", {200, "image/png", "b", slow_answer}}},
                "127.0.0.2");
  captured_.inline_css = "p{color:red}";
  captured_.asset_urls = {slow.url("/a.png"), slow.url("/b.png")};
  std::atomic<bool> done{false};
  std::optional<Result<BrowserState>> ran;
  const auto started = std::chrono::steady_clock::now();
  // The run has a thread of its own here, as the test's thread has to serve the main loop and send
  // the removal meanwhile.
  std::thread run([&] {
    ran.emplace(cache_page_css(f_.app(), page_));
    done = true;
  });
  // Waits for the first slow request, so that the removal arrives while the run is waiting for its
  // answers.
  f_.shell().run_posted_until([&] { return !slow.requests().empty(); }, std::chrono::seconds(20));
  auto removed = f_.invoke("remove_cached_css", {{"domain", "127.0.0.2"}});
  // Keeps serving posted work until the run has ended; `ran` is read only after the join that
  // follows.
  f_.shell().run_posted_until([&] { return done.load(); }, std::chrono::seconds(60));
  run.join();
  // Runs what may still be posted, so that a wrong attempt to put styles back would show in
  // reapplied_.
  f_.shell().run_posted();

  ASSERT_TRUE(removed.ok()) << removed.error();
  ASSERT_FALSE(ran->ok());
  EXPECT_EQ(ran->error(), "Caching of 127.0.0.2 stopped: the site's cache was removed");
  // Given up rather than waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - started, slow_answer);
  EXPECT_TRUE(load_state(f_.app()).cached_css_domains.empty());
  EXPECT_FALSE(std::filesystem::exists(site()));
  EXPECT_FALSE(std::filesystem::exists(f_.data_dir() / "css_cache" / "127.0.0.2.css"));
  // Nothing is put back into the page either.
  EXPECT_EQ(reapplied_.size(), 1u);

  // A run begun after the removal caches the site again.
  captured_.asset_urls.clear();
  auto again = cache(f_, page_);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again->cached_css_domains, Texts{"127.0.0.2"});
}

TEST(SiteCacheSources, TheAssetListHoldsEighty) {
  SiteSources sources;
  for (int i = 1; i <= 79; ++i) sources.add_asset_url("https://e.com/" + std::to_string(i));
  // An address already in the list does not take a place, so the count stays at 79.
  sources.add_asset_url("https://e.com/1");
  EXPECT_EQ(sources.asset_urls.size(), 79u);
  sources.add_asset_url("https://e.com/80");
  // Once the list is full, a new address is dropped and does not push out an older one.
  sources.add_asset_url("https://e.com/81");
  ASSERT_EQ(sources.asset_urls.size(), 80u);
  EXPECT_EQ(sources.asset_urls.back(), "https://e.com/80");
}

TEST_F(SiteCacheRun, ScriptAndAssetBodiesFromOneByteToTwoMebibytes) {
  // 2 MiB is itself allowed; one byte more is not.
  constexpr std::size_t LIMIT = 2097152;
  page_host_.set("/empty.png", {200, "image/png", ""});
  page_host_.set("/exact.png", {200, "image/png", std::string(LIMIT, 'x')});
  page_host_.set("/over.png", {200, "image/png", std::string(LIMIT + 1, 'x')});
  page_host_.set("/over.js", {200, "text/javascript", std::string(LIMIT + 1, 'x')});
  page_host_.set("/empty.js", {200, "text/javascript", ""});
  // No style is captured, so the byte count at the end is made up of scripts and assets alone.
  captured_ = {};
  captured_.js_links = {page_host_.url("/over.js"), page_host_.url("/empty.js"), page_host_.url("/app.js")};
  captured_.asset_urls = {page_host_.url("/empty.png"), page_host_.url("/exact.png"), page_host_.url("/over.png")};
  auto state = cache(f_, page_);
  ASSERT_TRUE(state.ok()) << state.error();
  const auto assets = read_asset_index(site() / "assets_index.json");
  ASSERT_EQ(assets.size(), 1u);
  EXPECT_EQ(assets[0].url, page_host_.url("/exact.png"));
  EXPECT_EQ(read_script_index(site() / "scripts_index.json").size(), 1u);
  // exact.png and the 6 bytes of app.js: an empty body and one over the limit are neither stored
  // nor counted.
  EXPECT_EQ(state->cached_sites.at("127.0.0.2").total_bytes, LIMIT + 6);
}

TEST_F(SiteCacheRun, ErrorTexts) {
  // A second app without the fixture's tab and hooks, so that the run has to fetch the page
  // itself.
  FakeApp plain;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not a url", "Invalid URL: relative URL without a base"},
      {"ftp://127.0.0.2/", "Only http/https pages can be cached"},
      {"http://./", "Invalid domain"},
      {"http://!!!/", "Invalid domain"},
  };
  for (const auto& [url, text] : cases) {
    auto state = cache(plain, url);
    ASSERT_FALSE(state.ok()) << url;
    EXPECT_EQ(state.error(), text) << url;
  }
  // These addresses are refused before any folder is made.
  EXPECT_FALSE(std::filesystem::exists(plain.data_dir() / "site_cache"));

  // A page that loads well but holds nothing to store: an error, not an empty success.
  SiteHost empty({{"/", {200, "text/html", "<p>nothing</p>"}}}, "127.0.0.4");
  auto nothing = cache(plain, empty.url("/"));
  ASSERT_FALSE(nothing.ok());
  EXPECT_EQ(nothing.error(), "No CSS, JS, or assets found on 127.0.0.4");
  // The run had already written its empty script index when it failed; the site is still not
  // listed in the state.
  EXPECT_EQ(test::read_file(plain.data_dir() / "site_cache" / "127.0.0.4" / "scripts_index.json"), "[]");
  EXPECT_TRUE(load_state(plain.app()).cached_css_domains.empty());

  const std::string gone = "http://127.0.0.5:9/";
  auto unreachable = cache(plain, gone);
  ASSERT_FALSE(unreachable.ok());
  EXPECT_EQ(unreachable.error(), "Failed to fetch page: error sending request for url (" + gone + ")");

  // A stored agent no request could carry gives way to the built-in one.
  (void)update_state(plain.app(), [](BrowserState& s) { s.user_agent = "bad\nagent"; });
  // A line break cannot stand in a header. The answer is the same connection error as before, so
  // the stored agent did not stop the request from being built.
  EXPECT_EQ(cache(plain, gone).error(), "Failed to fetch page: error sending request for url (" + gone + ")");
}

TEST_F(SiteCacheRun, TheCommandAnswersTheState) {
  auto answer = f_.invoke("cache_page_css", {{"url", page_}});
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ((*answer)["cached_css_domains"], Json::array({"127.0.0.2"}));
  // Without its argument the command fails before any caching begins.
  EXPECT_EQ(f_.invoke("cache_page_css", Json::object()).error(),
            "invalid args `url` for command `cache_page_css`: command cache_page_css missing required key url");
}

TEST_F(SiteCacheRun, RemovalDeletesOnlyThatSite) {
  ASSERT_TRUE(cache(f_, page_).ok());
  captured_ = {};
  captured_.links = {other_host_.url("/t.css")};
  // The second site is cached from the same tab setup, but its key comes from the address passed
  // in.
  ASSERT_TRUE(cache(f_, other_host_.url("/")).ok());
  const auto other = f_.data_dir() / "site_cache" / "127.0.0.3";
  ASSERT_TRUE(std::filesystem::exists(other / "styles.css"));

  // A domain that gives no key is refused, and the site folders stay as they are.
  auto refused = f_.invoke("remove_cached_css", {{"domain", "."}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Invalid domain");
  EXPECT_TRUE(std::filesystem::exists(site()));

  // The domain is trimmed just as the page address is.
  auto answer = f_.invoke("remove_cached_css", {{"domain", " 127.0.0.2 "}});
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ((*answer)["cached_css_domains"], Json::array({"127.0.0.3"}));
  EXPECT_FALSE((*answer)["cached_sites"].contains("127.0.0.2"));
  EXPECT_FALSE(std::filesystem::exists(site()));
  EXPECT_FALSE(std::filesystem::exists(f_.data_dir() / "css_cache" / "127.0.0.2.css"));
  EXPECT_TRUE(std::filesystem::exists(other / "styles.css"));
  EXPECT_TRUE(std::filesystem::exists(f_.data_dir() / "css_cache" / "127.0.0.3.css"));
  // The active tab shows the removed site: its style element goes.
  EXPECT_EQ(f_.shell().webview("browser-tab-1").scripts, (Texts{std::string(CACHED_CSS_REMOVE_SCRIPT)}));

  auto second = f_.invoke("remove_cached_css", {{"domain", "127.0.0.3"}});
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(f_.shell().webview("browser-tab-1").scripts.size(), 1u);  // another site: the page is left alone
  // The folder itself stays, even though the last copy in it is gone.
  EXPECT_TRUE(std::filesystem::exists(f_.data_dir() / "css_cache"));
}

// Follows the scripts registered for new documents through three moments: the first web view, a
// caching, and a removal.
TEST_F(SiteCacheRun, TheDocumentsOfTheCachedSitesWithScriptsStartWithTheirOwnHostsScripts) {
  // The site scripts the shell was last given, by host: what each carries.
  const auto watched = [this] {
    std::map<std::string, std::string> sources;
    // Nothing is registered at first, and a missing world then reads as an empty map.
    const auto found = f_.shell().site_scripts.find(REAPPLY_WORLD);
    if (found == f_.shell().site_scripts.end()) return sources;
    for (const auto& site_script : found->second) {
      EXPECT_EQ(site_script.script.world, REAPPLY_WORLD);
      EXPECT_EQ(site_script.hosts.size(), 1u);
      sources[site_script.hosts.at(0)] = site_script.script.source;
    }
    return sources;
  };
  const auto carrying = [](const Json& pairs) { return cached_scripts_watch_script(pairs); };
  const auto old_site = f_.data_dir() / "site_cache" / "old.test";
  // File names are made as a run would make them, from a hash of the address.
  const std::string own = fnv1a_hex("https://old.test/a.js") + ".js";
  const std::string other = fnv1a_hex("https://cdn.test/b.js") + ".js";
  test::write_file(old_site / "scripts" / own, "old();");
  test::write_file(old_site / "scripts" / other, "other();");
  // One script from the site's own host, one from another host and one inline: of these, only the
  // first may be handed to the shell.
  test::write_file(old_site / "scripts_index.json", Json::array({{{"url", "https://old.test/a.js"}, {"file", own}},
                                                                 {{"url", "https://cdn.test/b.js"}, {"file", other}},
                                                                 {{"url", nullptr}, {"file", "inline-" + other}}})
                                                        .dump());
  (void)update_state(f_.app(), [](BrowserState& s) { s.cached_css_domains = {"old.test", "bare.test", "a..b", "."}; });
  // Changing the state does not register anything by itself.
  EXPECT_TRUE(watched().empty());
  // Given before the first tab web view is made, so that its first document
  // has them; a site without scripts, and what is no site's key, get none;
  // another host's script and an inline one are left out.
  ASSERT_TRUE(f_.invoke("navigate_to", {{"url", "https://old.test/"}, {"tabId", "tab-2"}}).ok());
  const Json old_scripts = Json::array({Json::array({"https://old.test/a.js", "old();"})});
  EXPECT_EQ(watched(), (std::map<std::string, std::string>{{"old.test", carrying(old_scripts)}}));

  ASSERT_TRUE(cache(f_, page_).ok());
  const Json page_scripts = Json::array({Json::array({page_host_.url("/app.js"), "app();"})});
  const std::map<std::string, std::string> both{{"127.0.0.2", carrying(page_scripts)},
                                                {"old.test", carrying(old_scripts)}};
  // The registration follows the caching as posted work, so the loop is served until both hosts
  // are there.
  EXPECT_TRUE(f_.shell().run_posted_until([&] { return watched() == both; }));
  // A removed site's documents lose its scripts at once, before any refresh
  // that may have read the list before it went.
  ASSERT_TRUE(f_.invoke("remove_cached_css", {{"domain", "old.test"}}).ok());
  const std::map<std::string, std::string> left{{"127.0.0.2", carrying(page_scripts)}};
  // Checked before the main loop is served again, so the removal itself must have done it.
  EXPECT_EQ(watched(), left);
  // The condition is never met, so the loop is served for the full 300 ms. A late refresh that
  // still knew the removed site would put it back in this time.
  f_.shell().run_posted_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(watched(), left);
}

TEST(SiteCacheRemoval, ACopyThatCannotBeDeletedChangesNothing) {
  FakeApp f;
  (void)update_state(f.app(), [](BrowserState& s) { s.cached_css_domains = {"e.com"}; });
  // A folder with something in it stands where the copy should be, so deleting it as a file fails.
  test::write_file(f.data_dir() / "css_cache" / "e.com.css" / "inside", "x");  // a non-empty folder
  test::write_file(f.data_dir() / "site_cache" / "e.com" / "styles.css", "x");
  // The capital letter is folded, as otherwise no copy would be found and nothing would fail.
  auto refused = f.invoke("remove_cached_css", {{"domain", "E.com"}});
  ASSERT_FALSE(refused.ok());
  // The text carries the system's own error; 39 is the Linux number for a directory that is not
  // empty.
  EXPECT_EQ(refused.error(), "Directory not empty (os error 39)");
  // The site folder and the list entry are intact, so the copy has to be deleted before either of
  // them is touched.
  EXPECT_TRUE(std::filesystem::exists(f.data_dir() / "site_cache" / "e.com" / "styles.css"));
  EXPECT_EQ(load_state(f.app()).cached_css_domains, (Texts{"e.com"}));
}

}  // namespace
}  // namespace orvi
