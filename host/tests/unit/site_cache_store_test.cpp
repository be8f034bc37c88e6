/*
 * These tests cover how cached sites are laid out and recorded on disk. Names come from a hash or
 * from a checked domain key, the css, script and asset indexes are JSON texts that list what was
 * kept, and a site's summary joins those indexes with the sizes of its files. Reading is strict
 * throughout: text of the wrong shape yields an empty index or no result, and file names not of
 * the written form are refused. The browser state keeps a separate list of cached sites with their
 * totals, which is saved on every change.
 */
#include <gtest/gtest.h>

#include "browser/browser_state.h"
#include "browser/site_cache/captured_resources.h"
#include "browser/site_cache/index.h"
#include "browser/site_cache/site_summary.h"
#include "browser/site_cache/store.h"
#include "support/fake_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using test::FakeApp;

TEST(SiteCacheStore, Fnv1aHexIsTheStandardHashInSixteenDigits) {
  EXPECT_EQ(fnv1a_hex(""), "cbf29ce484222325");
  EXPECT_EQ(fnv1a_hex("a"), "af63dc4c8601ec8c");
  EXPECT_EQ(fnv1a_hex("foobar"), "85944171f73967e8");
  // The hash runs over bytes, here the two UTF-8 bytes of one letter. Its leading zero is kept, so
  // the result has sixteen digits like the others.
  EXPECT_EQ(fnv1a_hex("\xC3\xA9"), "0ac21707b7181e01");
  // A query makes another name.
  EXPECT_EQ(fnv1a_hex("https://example.com/app.js?v=1"), "f99575bb9b97171f");
  EXPECT_NE(fnv1a_hex("https://example.com/app.js?v=1"), fnv1a_hex("https://example.com/app.js"));
}

TEST(SiteCacheStore, DomainKeysAndTheirFolders) {
  // White space around the name is dropped and letters are lowered, so different spellings of a
  // domain share one folder.
  EXPECT_EQ(site_domain_key(" Example.COM "), "example.com");
  // Two dots in a row are refused even inside a name.
  EXPECT_EQ(site_domain_key("a..b"), std::nullopt);
  EXPECT_EQ(site_domain_key(""), std::nullopt);
  // "." would name the cache folder itself.
  EXPECT_EQ(site_domain_key("."), std::nullopt);
  EXPECT_EQ(site_domain_key("./"), std::nullopt);

  FakeApp f;
  auto folder = site_folder(f.app(), "example.com");
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_EQ(*folder, f.data_dir() / "site_cache" / "example.com");
  EXPECT_FALSE(std::filesystem::exists(*folder));  // readers never create it
  // Used as folder names, these keys would point at the cache folder, at its parent or at a nested
  // path. site_folder repeats the check itself, so it also holds for keys that did not come from
  // site_domain_key.
  for (const char* key : {".", "..", "", "a/b"}) {
    auto refused = site_folder(f.app(), key);
    ASSERT_FALSE(refused.ok()) << key;
    EXPECT_EQ(refused.error(), "Invalid domain");
    EXPECT_EQ(css_cache_copy(f.data_dir() / "css_cache", key), std::nullopt) << key;
  }

  auto css_cache = css_cache_dir(f.app());
  ASSERT_TRUE(css_cache.ok()) << css_cache.error();
  EXPECT_EQ(*css_cache, f.data_dir() / "css_cache");
  // Unlike site_folder, css_cache_dir creates its folder when asked for it.
  EXPECT_TRUE(std::filesystem::is_directory(*css_cache));
  // Only the path is built; no such file has been written here.
  EXPECT_EQ(css_cache_copy(*css_cache, "example.com"), *css_cache / "example.com.css");

  FakeApp g;
  // From here on the lookup of the base folder fails, and both functions must pass its message on
  // unchanged.
  g.paths().fail_with = "No home directory";
  EXPECT_EQ(css_cache_dir(g.app()).error(), "No home directory");
  EXPECT_EQ(site_folder(g.app(), "example.com").error(), "No home directory");
}

TEST(SiteCacheStore, OnlyNamesOfTheWrittenFormAreFileNames) {
  EXPECT_TRUE(is_script_file_name("0123456789abcdef.js"));
  EXPECT_TRUE(is_script_file_name("inline-0123456789abcdef.js"));
  EXPECT_TRUE(is_asset_file_name("0123456789abcdef.woff2"));
  EXPECT_TRUE(is_asset_file_name("0123456789abcdef.bin"));
  // Near misses of the form: upper-case digits, 15 and 17 digits instead of 16, a wrong extension
  // for a script, and paths around a valid name. The whole name has to match, not just a part of
  // it.
  for (const char* name : {"../../auth_session.json", "0123456789ABCDEF.js", "0123456789abcde.js",
                           "0123456789abcdef0.js", "inline-0123456789abcdef.png", "/0123456789abcdef.js", "x.js", ""}) {
    EXPECT_FALSE(is_script_file_name(name)) << name;
  }
  // The extension must be one that assets are written with, so "exe" and the upper-case "PNG" fail
  // even after a valid hash. The inline- prefix belongs to scripts only.
  for (const char* name : {"../0123456789abcdef.png", "0123456789abcdef.exe", "0123456789abcdef.", "0123456789abcdef",
                           "inline-0123456789abcdef.js", "0123456789abcdef.png/..", "0123456789abcdef.PNG"}) {
    EXPECT_FALSE(is_asset_file_name(name)) << name;
  }
}

TEST(SiteCacheStore, IndexesAreWrittenIndentedWithoutAFinalLineFeed) {
  EXPECT_EQ(css_index_text({}), "[]");
  EXPECT_EQ(css_index_text({"inline:0123456789abcdef", "https://e.com/a.css"}),
            "[\n  \"inline:0123456789abcdef\",\n  \"https://e.com/a.css\"\n]");
  // An inline script has no address, so its url is written as null and not left out.
  EXPECT_EQ(
      script_index_text({{std::nullopt, "inline-0123456789abcdef.js"}, {"https://e.com/a.js", "f99575bb9b97171f.js"}}),
      "[\n  {\n    \"url\": null,\n    \"file\": \"inline-0123456789abcdef.js\"\n  },\n"
      "  {\n    \"url\": \"https://e.com/a.js\",\n    \"file\": \"f99575bb9b97171f.js\"\n  }\n]");
  EXPECT_EQ(asset_index_text({{"https://e.com/a.png", "image/png", "0123456789abcdef.png"}}),
            "[\n  {\n    \"url\": \"https://e.com/a.png\",\n    \"mime\": \"image/png\",\n"
            "    \"file\": \"0123456789abcdef.png\"\n  }\n]");

  // What is written reads back the same.
  const ScriptIndex scripts{{std::nullopt, "inline-0123456789abcdef.js"},
                            {"https://e.com/\u00e9.js", "f99575bb9b97171f.js"}};
  EXPECT_EQ(parse_script_index(script_index_text(scripts)), scripts);
  const AssetIndex assets{{"https://e.com/a.png", "image/png", "0123456789abcdef.png"}};
  EXPECT_EQ(parse_asset_index(asset_index_text(assets)), assets);
}

TEST(SiteCacheStore, IndexReadingCases) {
  const std::string good = R"({"url": "https://e.com/a.js", "file": "0123456789abcdef.js"})";
  // The number is how many entries are kept. Broken JSON, trailing text or a wrong outer shape
  // gives none, while an entry with a bad file name is dropped alone: the hostile name beside a
  // good entry leaves 1.
  const std::vector<std::pair<std::string, std::size_t>> script_cases = {
      {"[" + good + "]", 1},
      {"[" + good + "] \n\t\r", 1},
      {"[" + good + "] x", 0},                             // more than white space after
      {"{\"0\": " + good + "}", 0},                        // an object instead of an array
      {"[" + good, 0},                                     // truncated
      {R"([{"file": "inline-0123456789abcdef.js"}])", 1},  // no url: an inline script
      {R"([{"url": null, "file": "inline-0123456789abcdef.js", "extra": [1]}])", 1},
      {R"([{"url": "https://e.com/a.js"}])", 0},  // missing file
      {R"([{"url": 3, "file": "0123456789abcdef.js"}])", 0},
      {R"([{"file": "0123456789abcdef.js", "file": "0123456789abcdef.js"}])", 0},  // a key twice
      {"[[\"https://e.com/a.js\", \"0123456789abcdef.js\"]]", 0},                  // not an object
      {R"([{"file": "../../auth_session.json"}, )" + good + "]", 1},               // a hostile name is left out
      {"", 0},
      {"[\xFF]", 0},
  };
  for (const auto& [text, count] : script_cases) {
    EXPECT_EQ(parse_script_index(text).size(), count) << text;
  }

  // The order of keys does not matter, but mime must be present as a string; null is not accepted
  // for it, although it is for a script's url.
  const std::vector<std::pair<std::string, std::size_t>> asset_cases = {
      {R"([{"file": "0123456789abcdef.png", "mime": "image/png", "url": "u"}])", 1},
      {R"([{"url": "u", "file": "0123456789abcdef.png"}])", 0},  // mime is required
      {R"([{"url": "u", "mime": null, "file": "0123456789abcdef.png"}])", 0},
      {R"([{"url": "u", "mime": "m", "file": "../0123456789abcdef.png"}])", 0},
  };
  for (const auto& [text, count] : asset_cases) {
    EXPECT_EQ(parse_asset_index(text).size(), count) << text;
  }

  EXPECT_EQ(parse_css_index(R"(["inline:0123456789abcdef", "https://e.com/a.css"])"),
            (CssIndex{"inline:0123456789abcdef", "https://e.com/a.css"}));
  // One element of the wrong type empties the whole css index, including the valid string before
  // it.
  EXPECT_TRUE(parse_css_index(R"(["a", 1])").empty());
  EXPECT_TRUE(parse_css_index(R"({"a": "b"})").empty());

  FakeApp f;
  // A missing file reads as an empty index, so a site not cached yet needs no special handling by
  // the caller.
  EXPECT_TRUE(read_css_index(f.data_dir() / "missing.json").empty());
  test::write_file(f.data_dir() / "scripts_index.json", "[" + good + "]");
  EXPECT_EQ(read_script_index(f.data_dir() / "scripts_index.json").size(), 1u);
}

TEST(SiteCacheStore, SummaryTotalsTheWholeStore) {
  FakeApp f;
  // The layout the summary expects: styles.css directly in the site's folder, with scripts and
  // assets in folders of their own.
  const auto site = f.data_dir() / "site_cache" / "e.com";
  test::write_file(site / "styles.css", "0123456789");
  test::write_file(site / "scripts" / "0123456789abcdef.js", "12345");
  test::write_file(site / "assets" / "0123456789abcdef.png", "123");
  const CssIndex css{"inline:0123456789abcdef", "https://e.com/a.css"};
  // The second script is listed but has no file, so the count and the size can be told apart.
  const ScriptIndex scripts{{"https://e.com/a.js", "0123456789abcdef.js"},
                            {std::nullopt, "inline-fedcba9876543210.js"}};
  const AssetIndex assets{{"https://e.com/a.png", "image/png", "0123456789abcdef.png"}};
  const auto summary = summarize_site(site, css, scripts, assets);
  EXPECT_EQ(summary.css_count, 2u);
  EXPECT_EQ(summary.js_count, 2u);
  EXPECT_EQ(summary.asset_count, 1u);
  // Sizes come from the files on disk: 10 for the styles, 5 for the script and 3 for the image
  // make 18. The counts above come from the indexes alone.
  EXPECT_EQ(summary.total_bytes, 18u);  // the missing inline script counts 0
}

TEST(SiteCacheStore, StateListsEachSiteOnceNewestFirstAndForgetsEveryMention) {
  FakeApp f;
  (void)record_cached_site(f.app(), "a.com", {1, 2, 3, 4});
  (void)record_cached_site(f.app(), "b.com", {1, 1, 1, 1});
  // Recording a known site replaces its totals and moves its name to the end of the list, so a.com
  // now stands after b.com and appears once.
  auto state = record_cached_site(f.app(), "a.com", {5, 6, 7, 8});
  EXPECT_EQ(state.cached_css_domains, (std::vector<std::string>{"b.com", "a.com"}));
  EXPECT_EQ(state.cached_sites.at("a.com").total_bytes, 8u);
  // Loading again shows that the change was saved and not just returned.
  EXPECT_EQ(load_state(f.app()).cached_sites.at("a.com").css_count, 5u);

  (void)update_state(f.app(), [](BrowserState& s) { s.cached_css_domains.push_back("b.com"); });
  // b.com is now in the list twice, and forgetting it has to remove both mentions along with its
  // totals.
  state = forget_cached_site(f.app(), "b.com");
  EXPECT_EQ(state.cached_css_domains, (std::vector<std::string>{"a.com"}));
  EXPECT_FALSE(state.cached_sites.contains("b.com"));
  EXPECT_EQ(load_state(f.app()).cached_css_domains, (std::vector<std::string>{"a.com"}));
}

TEST(SiteCacheStore, CapturedResourcesAreReadStrictly) {
  // Unknown keys such as "other" are ignored, whatever they hold.
  auto all = parse_captured_resources(
      R"json({"inline_css": "a{}", "links": ["https://e.com/a.css"], "inline_js": ["x()"], "js_links": [], )json"
      R"json("asset_urls": ["https://e.com/i.png"], "other": {"x": 1}})json");
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->inline_css, "a{}");
  EXPECT_EQ(all->links, (std::vector<std::string>{"https://e.com/a.css"}));
  EXPECT_EQ(all->inline_js, (std::vector<std::string>{"x()"}));
  EXPECT_EQ(all->asset_urls, (std::vector<std::string>{"https://e.com/i.png"}));

  // Every key is optional; a missing one leaves its field empty.
  auto empty = parse_captured_resources(" {} ");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->inline_css.empty() && empty->links.empty());

  // One fault refuses the whole text: a string or number where a list of strings belongs, a null,
  // a repeated key, text after the object, or an outer value that is not an object.
  for (const char* text : {R"({"links": "https://e.com/a.css"})", R"({"inline_css": null})",
                           R"({"links": [], "links": []})", R"({} x)", R"({"links": [1]})", "", "[1]"}) {
    EXPECT_FALSE(parse_captured_resources(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace orvi
