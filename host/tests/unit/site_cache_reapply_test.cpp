/*
 * Checks how a site's cached styles, images and scripts become scripts that put them back into a
 * page. The tests write a site folder by hand through Store, then compare what cached_site_scripts
 * gives with the output of the single script builders, so the folder has to be complete before the
 * call that reads it. The ReapplyPayloads tests also compare the returned handles themselves,
 * since equal contents would not tell a kept answer from a rebuilt one. The injection test goes
 * one step further: the work is posted, and the fake web view shows nothing until the main loop
 * has been served.
 */
#include <gtest/gtest.h>

#include <functional>

#include "browser/site_cache/reapply.h"
#include "browser/site_cache/reapply_read.h"
#include "browser/site_cache/reapply_payloads.h"
#include "browser/site_cache/reapply_scripts.h"
#include "browser/site_cache/store.h"
#include "support/fake_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using namespace std::chrono_literals;
using test::FakeApp;
using test::write_file;

// The same label has to be used for opening the view and for injecting, as it is how the injection
// finds its view.
constexpr const char* LABEL = "browser-tab-tab-1";
// The site's key is the folder name under site_cache and, with ".css" added, the name of the copy
// under css_cache.
constexpr const char* KEY = "shop.test";

// A page of the site `host`, at https and the default port.
Url page_at(const std::string& host) { return *parse_url("https://" + host + "/"); }

// A site folder written by hand, as a caching run leaves it.
struct Store {
  // Works out the two paths and writes nothing, so a test can leave out whichever file it wants to
  // be missing.
  explicit Store(FakeApp& f) : folder(f.data_dir() / "site_cache" / KEY), css_cache(f.data_dir() / "css_cache") {}

  // Adds an entry and writes the whole index again, so the file on disk lists the entries in the
  // order of the calls. With empty bytes the entry is listed but its file is not written; a test
  // that needs an empty file has to write it itself.
  void asset(const std::string& url, const std::string& mime, const std::string& file, const std::string& bytes) {
    assets.push_back({{"url", url}, {"mime", mime}, {"file", file}});
    if (!bytes.empty()) write_file(folder / "assets" / file, bytes);
    write_file(folder / "assets_index.json", assets.dump(2));
  }
  // The address is a Json value so that null can stand for an inline script. Unlike an asset, a
  // script's file is written even when the code is empty.
  void script(const Json& url, const std::string& file, const std::string& code) {
    scripts.push_back({{"url", url}, {"file", file}});
    write_file(folder / "scripts" / file, code);
    write_file(folder / "scripts_index.json", scripts.dump(2));
  }

  std::filesystem::path folder;
  std::filesystem::path css_cache;
  // Both lists hold what was added so far, because the index files are written from them and never
  // read back.
  Json assets = Json::array();
  Json scripts = Json::array();
};

// A file name of the form the cache writes, numbered.
std::string hashed(int n, const std::string& extension) {
  // Sixteen hex digits and the closing zero byte: 41 gives "0000000000000029".
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016x", n);
  return std::string(digits) + "." + extension;
}

// The CSS holds a quote, a line break and U+2028. The last may stand unescaped in JSON, but older
// JavaScript engines take it for a line end inside a string literal, so it has to come out as an
// escape too.
TEST(CachedCssInjectScript, IsTheFixedTextWithTheCssAsAJsonString) {
  EXPECT_EQ(cached_css_inject_script("a { content: \"\xE2\x80\xA8\" }\n"),
            "(() => { let s = document.getElementById('orvi-cached-css'); if (!s) { s = "
            "document.createElement('style'); s.id = 'orvi-cached-css'; (document.head || "
            "document.documentElement).appendChild(s); } s.textContent = \"a { content: \\\"\\u2028\\\" }\\n\"; })();");
}

TEST(ReapplyScripts, ALargeValueGoesInPiecesThatTheLastScriptJoins) {
  const std::string css = "a::after { content: \"\u00e9\u00e9\u00e9\u00e9\" }";  // two bytes a letter
  // A value within the limit goes in one plain script, without the array of pieces.
  EXPECT_EQ(cached_css_inject_scripts(css, 1000), (std::vector<std::string>{cached_css_inject_script(css)}));

  // The CSS is 32 bytes. Its JSON text is longer still, with two outer quotes and two escaped
  // ones, so pieces of 16 bytes need at least three scripts.
  const auto scripts = cached_css_inject_scripts(css, 16);
  ASSERT_GE(scripts.size(), 3u);
  std::string joined;
  for (std::size_t i = 0; i + 1 < scripts.size(); ++i) {
    // Each piece is a string literal of whole characters, kept in the world.
    const std::string start = i == 0 ? "globalThis.__orviCachedPieces = [" : "globalThis.__orviCachedPieces.push(";
    const std::string end = i == 0 ? "];" : ");";
    ASSERT_TRUE(scripts[i].starts_with(start) && scripts[i].ends_with(end)) << scripts[i];
    // What remains between the fixed start and end is the literal alone.
    const std::string literal = scripts[i].substr(start.size(), scripts[i].size() - start.size() - end.size());
    // Parsing refuses broken UTF-8, so a piece cut in the middle of a two-byte letter would fail
    // here.
    const std::string piece = Json::parse(literal).get<std::string>();
    // The limit is on the piece itself, not on the literal, which grows when quotes and
    // backslashes are escaped.
    EXPECT_LE(piece.size(), 16u);
    joined += piece;
  }
  // The pieces together are the JSON text of the CSS, not the CSS itself, which is why the last
  // script has to parse what it joins.
  EXPECT_EQ(Json::parse(joined), Json(css));
  std::string last = cached_css_inject_script("");
  // The first pair of double quotes in the script for empty CSS is the value, as the rest of the
  // text uses single quotes. Its replacement takes the pieces out with splice(0), so none are left
  // over to be joined into a later value.
  last.replace(last.find("\"\""), 2, "JSON.parse(globalThis.__orviCachedPieces.splice(0).join(''))");
  EXPECT_EQ(scripts.back(), last);
}

// The site folder's styles.css comes first and the copy in css_cache second. The blocks show which
// states of the first file let the second one be used.
TEST(CachedSiteScripts, AStyleSheetFromTheSiteFolderOrElseItsCopy) {
  {
    FakeApp f;
    EXPECT_TRUE(cached_site_scripts(f.app(), page_at(KEY)).empty());  // never cached
    // The folder for the copies is there after the call, even though no site was cached.
    EXPECT_TRUE(std::filesystem::is_directory(f.data_dir() / "css_cache"));
  }
  {
    FakeApp f;
    Store store(f);
    write_file(store.folder / "styles.css", "\n/* header */\nbody{}\n");
    write_file(store.css_cache / "shop.test.css", "copy{}");
    // With both files present the site folder's wins, and its text goes in untrimmed.
    EXPECT_EQ(cached_site_scripts(f.app(), page_at(KEY)),
              (std::vector<std::string>{cached_css_inject_script("\n/* header */\nbody{}\n")}));
  }
  {
    FakeApp f;
    Store store(f);
    write_file(store.folder / "styles.css", " \n\t");
    write_file(store.css_cache / "shop.test.css", "copy{}");
    EXPECT_TRUE(cached_site_scripts(f.app(), page_at(KEY)).empty());  // blank: the copy is not looked at
  }
  // An empty string here means that styles.css is not written at all. A missing file and one that
  // is not UTF-8 both lead to the copy, unlike the blank file above.
  for (const std::string styles : {"", "bad \xFF utf-8"}) {
    FakeApp f;
    Store store(f);
    if (!styles.empty()) write_file(store.folder / "styles.css", styles);
    write_file(store.css_cache / "shop.test.css", "copy{}");
    EXPECT_EQ(cached_site_scripts(f.app(), page_at(KEY)),
              (std::vector<std::string>{cached_css_inject_script("copy{}")}));
  }
}

// Files are numbered by their place in the index, so that the count towards the 40 entries can be
// followed. An entry that restores nothing still takes a place.
TEST(CachedSiteScripts, ImagesWithinTheFirstEntriesAndTheSizeBound) {
  FakeApp f;
  Store store(f);
  // 262144 bytes is the largest image still restored; the next entry is one byte longer and is
  // left out.
  const std::string at_bound(262144, 'x');
  store.asset("https://shop.test/big.png", "image/png", hashed(1, "png"), at_bound);
  store.asset("https://shop.test/too-big.png", "image/png", hashed(2, "png"), at_bound + "x");
  store.asset("https://shop.test/font.woff2", "font/woff2", hashed(3, "woff2"), "font");
  // Listed in the index, but without a file on disk.
  store.asset("https://shop.test/gone.gif", "image/gif", hashed(4, "gif"), "");
  // From the assets folder this name leads up to the data directory, where the next line puts a
  // real file. The later entries for the same address would hide a wrong read of it, but the entry
  // count would then be off by one.
  store.asset("https://shop.test/a.svg", "image/svg+xml", "../../../auth_session.json", "");
  write_file(f.data_dir() / "auth_session.json", "secret");
  store.asset("https://shop.test/a.svg", "image/svg+xml", hashed(5, "svg"), "<svg/>");
  store.asset("https://shop.test/a.svg", "image/svg+xml", hashed(6, "svg"), "<svg></svg>");  // the later one wins
  // The entry with a name of another form is no entry: 40 entries so far.
  // Emptied, as a crash may leave a file the disk was not waited on for.
  store.asset("https://shop.test/emptied.png", "image/png", hashed(7, "png"), "png");
  write_file(store.folder / "assets" / hashed(7, "png"), "");
  // Numbers 8 to 40 are 33 fonts, which with the seven numbered entries above make exactly 40.
  // Were the unusable ones not counted, the last image would come back.
  for (int i = 8; i < 41; ++i) store.asset("https://shop.test/f" + std::to_string(i), "font/woff", hashed(i, "woff"), "f");
  store.asset("https://shop.test/41st.png", "image/png", hashed(41, "png"), "png");  // beyond the first 40

  // 262144 "x" bytes encode as "eHh4" repeated.
  std::string encoded;
  // 262144 is 3 * 87381 + 1: each group of three bytes gives four letters, and the one byte left
  // over gives the padded group added below.
  for (int i = 0; i < 87381; ++i) encoded += "eHh4";
  encoded += "eA==";
  // The SVG value stands for the eleven bytes of file 6, not the six of file 5.
  const Json expected = {{"https://shop.test/big.png", "data:image/png;base64," + encoded},
                         {"https://shop.test/a.svg", "data:image/svg+xml;base64,PHN2Zz48L3N2Zz4="}};
  // Compared inside EXPECT_TRUE, so that a failure does not print values of some 350,000
  // characters.
  EXPECT_TRUE(cached_site_scripts(f.app(), page_at(KEY)) ==
              cached_images_restore_scripts(expected, REAPPLY_PIECE_BYTES));
}

// The same kind of count as for images, with 20 places: six numbered entries, then 14 empty files,
// then one too late. The inline script takes a place although it is not restored.
TEST(CachedSiteScripts, ScriptsFromAnAddressWithinTheFirstEntriesAndTheSizeBound) {
  FakeApp f;
  Store store(f);
  // Two slashes and 524286 letters make 524288 bytes, the largest script still restored. The
  // slashes make it a JavaScript comment.
  const std::string at_bound = "//" + std::string(524286, 'x');
  store.script("https://shop.test/big.js", hashed(1, "js"), at_bound);
  store.script("https://shop.test/too-big.js", hashed(2, "js"), at_bound + "x");
  // An inline script has no address that a restored one could be matched by, so it is left out.
  store.script(nullptr, "inline-" + hashed(3, "js"), "inline();");
  store.script("https://shop.test/blank.js", hashed(4, "js"), " \n ");
  // These bytes are not UTF-8 and cannot stand in a JSON string.
  store.script("https://shop.test/binary.js", hashed(5, "js"), "\xFF\xFE");
  store.script("https://shop.test/app.js", hashed(6, "js"), "app();");
  for (int i = 7; i <= 20; ++i) store.script("https://shop.test/" + std::to_string(i) + ".js", hashed(i, "js"), "");
  store.script("https://shop.test/21st.js", hashed(21, "js"), "late();");

  // Scripts go as an array of pairs and so keep the order of the index, while images go as an
  // object with one value for each address.
  const Json expected = Json::array(
      {Json::array({"https://shop.test/big.js", at_bound}), Json::array({"https://shop.test/app.js", "app();"})});
  EXPECT_TRUE(cached_site_scripts(f.app(), page_at(KEY)) ==
              cached_scripts_restore_scripts(expected, REAPPLY_PIECE_BYTES));
}

TEST(CachedSiteScripts, AMalformedIndexRestoresNothingOfItsKind) {
  FakeApp f;
  Store store(f);
  store.script("https://shop.test/app.js", hashed(1, "js"), "app();");
  // A single object in place of the list. It makes the whole asset index unusable, while styles
  // and scripts are read on their own and still come back.
  write_file(store.folder / "assets_index.json", R"({"url":"https://shop.test/a.png"})");
  write_file(store.folder / "styles.css", "body{}");
  const auto scripts = cached_site_scripts(f.app(), page_at(KEY));
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0], cached_css_inject_script("body{}"));
  EXPECT_EQ(scripts[1], cached_scripts_restore_scripts(
                            Json::array({Json::array({"https://shop.test/app.js", "app();"})}), REAPPLY_PIECE_BYTES)[0]);
}

TEST(CachedSiteScripts, OnlyWhatThePagesOwnOriginServedGoesBack) {
  FakeApp f;
  Store store(f);
  const std::string header = "/* Orvi Browser cached CSS for shop.test */\n\ni{}\n";
  const std::string own = "\n/* https://shop.test/a.css */\na{}\n";
  write_file(store.folder / "styles.css", header + own + "\n/* https://cdn.test/b.css */\nsecret{}\n");
  // The index names the blocks in the order in which they stand in styles.css; without that the
  // file could not be split.
  write_file(store.folder / "css_index.json",
             Json::array({"inline:0123456789abcdef", "https://shop.test/a.css", "https://cdn.test/b.css"}).dump(2));
  store.asset("https://cdn.test/b.png", "image/png", hashed(1, "png"), "secret");
  store.asset("http://shop.test/c.png", "image/png", hashed(2, "png"), "other scheme");
  store.asset("https://shop.test/a.png", "image/png", hashed(3, "png"), "own");
  store.script("https://cdn.test/lib.js", hashed(4, "js"), "secret();");
  store.script("https://shop.test/app.js", hashed(5, "js"), "app();");

  std::vector<std::string> expected = cached_css_inject_scripts(header + own, REAPPLY_PIECE_BYTES);
  // The base64 text is "own". These payloads are small, so each builder gives one script and the
  // first element is all of it.
  expected.push_back(cached_images_restore_scripts({{"https://shop.test/a.png", "data:image/png;base64,b3du"}},
                                                   REAPPLY_PIECE_BYTES)[0]);
  expected.push_back(cached_scripts_restore_scripts(Json::array({Json::array({"https://shop.test/app.js", "app();"})}),
                                                    REAPPLY_PIECE_BYTES)[0]);
  EXPECT_EQ(cached_site_scripts(f.app(), page_at(KEY)), expected);
  // Each origin of the site gets its own, and they are kept apart.
  ReapplyPayloads payloads;
  EXPECT_EQ(*payloads.scripts_of(f.app(), page_at(KEY)), expected);
  const auto other = payloads.scripts_of(f.app(), *parse_url("http://shop.test/x"));
  // One script for the styles and one for the image: both stored scripts came from https
  // addresses, so the http page gets none.
  ASSERT_EQ(other->size(), 2u);
  // The http page has no sheet of its own here, which leaves the header and the inline part before
  // the first sheet.
  EXPECT_EQ((*other)[0], cached_css_inject_script(header));
  EXPECT_NE((*other)[1].find("http://shop.test/c.png"), std::string::npos);
}

TEST(ReapplyPayloads, KeepsASitesScriptsUntilAFileTheyCameFromChanges) {
  FakeApp f;
  Store store(f);
  write_file(store.folder / "styles.css", "body{}");
  write_file(store.css_cache / "shop.test.css", "copy{}");
  store.asset("https://shop.test/a.png", "image/png", hashed(1, "png"), "png");
  store.script("https://shop.test/app.js", hashed(2, "js"), "app();");
  ReapplyPayloads payloads;
  // A ReapplyScripts compared without the star is compared by identity; with the star, by
  // contents.
  ReapplyScripts kept = payloads.scripts_of(f.app(), page_at(KEY));
  ASSERT_EQ(*kept, cached_site_scripts(f.app(), page_at(KEY)));
  EXPECT_EQ(payloads.scripts_of(f.app(), page_at(KEY)), kept);  // the same scripts, not read again

  // The changes build on one another and must stay in this order. The copy, for example, matters
  // only once styles.css is gone, and "styles back" relies on its having been removed.
  const struct {
    const char* change;
    std::function<void()> make;
  } changes[] = {
      // The store's own rewrite: same size, another file.
      {"styles rewritten", [&] { ASSERT_TRUE(write_stored_file(store.folder / "styles.css", "main{}")); }},
      {"styles gone: the copy", [&] { std::filesystem::remove(store.folder / "styles.css"); }},
      {"the copy changed", [&] { write_file(store.css_cache / "shop.test.css", "copy2{}"); }},
      {"styles back", [&] { write_file(store.folder / "styles.css", "body{}"); }},
      {"an image changed", [&] { write_file(store.folder / "assets" / hashed(1, "png"), "png2"); }},
      {"an image gone", [&] { std::filesystem::remove(store.folder / "assets" / hashed(1, "png")); }},
      {"a script added", [&] { store.script("https://shop.test/more.js", hashed(3, "js"), "more();"); }},
      {"the site removed", [&] { std::filesystem::remove_all(store.folder); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.change);
    change.make();
    const ReapplyScripts again = payloads.scripts_of(f.app(), page_at(KEY));
    // The old answer is still held in `kept`, so a rebuilt one cannot turn up at the same address
    // by chance.
    EXPECT_NE(again, kept);
    EXPECT_EQ(*again, cached_site_scripts(f.app(), page_at(KEY)));
    // An empty answer need not be the same object the next time, so identity is asked only of one
    // that holds something.
    if (!again->empty()) {
      EXPECT_EQ(payloads.scripts_of(f.app(), page_at(KEY)), again);
    }
    // The next change is measured against this answer, not against the first one.
    kept = again;
  }
  // Only the copy is left; gone too, nothing is re-applied.
  EXPECT_EQ(*kept, (std::vector<std::string>{cached_css_inject_script("copy2{}")}));
  std::filesystem::remove(store.css_cache / "shop.test.css");
  EXPECT_TRUE(payloads.scripts_of(f.app(), page_at(KEY))->empty());
}

TEST(ReapplyPayloads, KeepsNoMoreThanItsBytesDroppingTheSiteUsedLeastLately) {
  FakeApp f;
  const std::string css(1000, 'a');
  for (const char* key : {"a.test", "b.test", "c.test"}) write_file(f.data_dir() / "site_cache" / key / "styles.css", css);
  write_file(f.data_dir() / "site_cache" / "big.test" / "styles.css", css + css + css);
  const std::size_t one_site = cached_site_scripts(f.app(), page_at("a.test"))[0].size();
  // Room for two and a half sites of this size: two are kept together, and a third pushes one out.
  ReapplyPayloads payloads(2 * one_site + one_site / 2);

  const ReapplyScripts a = payloads.scripts_of(f.app(), page_at("a.test"));
  const ReapplyScripts b = payloads.scripts_of(f.app(), page_at("b.test"));
  // Reading a.test again makes b.test the one used longest ago. Without this read a.test would be
  // dropped for c.test.
  EXPECT_EQ(payloads.scripts_of(f.app(), page_at("a.test")), a);
  const ReapplyScripts c = payloads.scripts_of(f.app(), page_at("c.test"));  // b goes
  EXPECT_EQ(payloads.scripts_of(f.app(), page_at("a.test")), a);
  EXPECT_EQ(payloads.scripts_of(f.app(), page_at("c.test")), c);
  // Building b.test again needs room too, and by now a.test was used before c.test. That is why
  // the last check below asks for c.test.
  EXPECT_NE(payloads.scripts_of(f.app(), page_at("b.test")), b);

  // Larger than all it keeps: built each time, and nothing else dropped for it.
  const ReapplyScripts big = payloads.scripts_of(f.app(), page_at("big.test"));
  EXPECT_EQ(*big, cached_site_scripts(f.app(), page_at("big.test")));
  EXPECT_NE(payloads.scripts_of(f.app(), page_at("big.test")), big);
  EXPECT_EQ(payloads.scripts_of(f.app(), page_at("c.test")), c);
}

// Serves the main loop until `count` pieces of posted work have run.
void run_posted_work(FakeApp& f, std::size_t count) {
  // The deadline turns work that is never posted into a failure instead of a hang. The final check
  // also fails if more pieces ran than were expected, but as an ASSERT in a helper it ends the
  // helper, not the calling test.
  std::size_t ran = 0;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (ran < count && std::chrono::steady_clock::now() < deadline) {
    ran += f.shell().run_posted();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(ran, count);
}

TEST(InjectCachedCss, EvaluatesOnTheMainThreadOnlyInAPageOfTheSiteStillShown) {
  FakeApp f;
  Store store(f);
  write_file(store.folder / "styles.css", "body{}");
  ReapplyTurns turns;
  ReapplyPayloads payloads;
  // The view's address has a capital letter and the loaded one has not; they still count as the
  // same site.
  f.open_tab_view(LABEL, "https://Shop.test/a");

  inject_cached_css_if_present(f.app(), turns, payloads, LABEL, "https://shop.test/a");
  EXPECT_TRUE(f.shell().webview(LABEL).scripts.empty());  // nothing before the main loop runs
  run_posted_work(f, 1);
  EXPECT_EQ(f.shell().webview(LABEL).world_scripts,
            (std::vector<shell::WorldScript>{{std::string(REAPPLY_WORLD), cached_css_inject_script("body{}")}}));
  // The plain list stays empty: the styles go in through the separate world, not as a script of
  // the page itself.
  EXPECT_TRUE(f.shell().webview(LABEL).scripts.empty());

  // The view went on to another site meanwhile.
  f.shell().webview(LABEL).world_scripts.clear();
  inject_cached_css_if_present(f.app(), turns, payloads, LABEL, "https://shop.test/b");
  f.shell().webview(LABEL).url = "https://other.test/";
  // The posted work does run, but finds the view on another host and evaluates nothing.
  run_posted_work(f, 1);
  EXPECT_TRUE(f.shell().webview(LABEL).world_scripts.empty());

  // Two loads close together: only the later one reaches the page.
  f.shell().webview(LABEL).url = "https://shop.test/c";
  inject_cached_css_if_present(f.app(), turns, payloads, LABEL, "https://shop.test/c");
  inject_cached_css_if_present(f.app(), turns, payloads, LABEL, "https://shop.test/c");
  // Both pieces of work run; the shared `turns` lets the earlier one see that it has been
  // overtaken.
  run_posted_work(f, 2);
  EXPECT_EQ(f.shell().webview(LABEL).world_scripts.size(), 1u);

  // An address without a site key reads nothing.
  for (const char* url : {"about:blank", "https://../", "file:///tmp/x.html"}) {
    inject_cached_css_if_present(f.app(), turns, payloads, LABEL, url);
  }
  // Gives work started elsewhere the time to be posted; checked at once, the count could be zero
  // too early.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(f.shell().run_posted(), 0u);
}

}  // namespace
}  // namespace orvi
