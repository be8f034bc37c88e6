/*
 * These tests feed page HTML, stylesheet text and addresses to the site cache's scanning functions
 * and compare the references they report. Each reference is resolved against the address of the
 * page or sheet it stands in, so the join_url cases fix the rules that the HTML and CSS scans rely
 * on for their expected addresses. The scans are textual, not real parsers, and several cases pin
 * down what that means for odd input. The last test covers how a downloaded asset gets its type
 * and file extension.
 */
#include <gtest/gtest.h>

#include "browser/site_cache/asset_types.h"
#include "browser/site_cache/scan.h"
#include "common/url.h"

namespace orvi {
namespace {

// A failed parse is recorded as a test failure and gives an empty Url, so the caller goes on
// without reading the value of a failed result.
Url url(std::string_view text) {
  auto parsed = parse_url(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? *parsed : Url{};
}

using Texts = std::vector<std::string>;

TEST(SiteCacheScan, JoinUrlResolvesAsABrowserDoes) {
  // The base has both a query and a fragment, so the cases can show which of them a reference
  // keeps: "?v=2" replaces the query, while "#f" keeps q=1 and replaces only the fragment.
  const Url base = url("https://e.com/a/b/page.html?q=1#top");
  // From /a/b/ the third ".." has nothing left to climb and stays at the root. Backslashes count
  // as slashes, and "https:x.css" is relative because its scheme is the base's own.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x.css", "https://e.com/a/b/x.css"},
      {"../x.css", "https://e.com/a/x.css"},
      {"../../../x.css", "https://e.com/x.css"},
      {"./c/./x.css", "https://e.com/a/b/c/x.css"},
      {"/x.css", "https://e.com/x.css"},
      {"//cdn.e.com/x.css", "https://cdn.e.com/x.css"},
      {"\\\\cdn.e.com\\x.css", "https://cdn.e.com/x.css"},
      {"?v=2", "https://e.com/a/b/page.html?v=2"},
      {"#f", "https://e.com/a/b/page.html?q=1#f"},
      {"", "https://e.com/a/b/page.html?q=1"},
      {"https:x.css", "https://e.com/a/b/x.css"},
      {"http://other.org/y.css", "http://other.org/y.css"},
      {" x y.css ", "https://e.com/a/b/x%20y.css"},
  };
  for (const auto& [reference, expected] : cases) {
    auto joined = join_url(base, reference);
    // This must end the test on failure, because the next check reads the joined value.
    ASSERT_TRUE(joined.ok()) << reference << ": " << joined.error();
    EXPECT_EQ(joined->href, expected) << reference;
  }
  EXPECT_EQ(join_url(base, "data:image/png;base64,AA")->scheme, "data");
  // An address without a host is reported as a failure, even though the base could have supplied
  // one.
  EXPECT_FALSE(join_url(base, "http://").ok());
}

TEST(SiteCacheScan, HtmlStyleBlocksAndStylesheetLinks) {
  const Url page = url("https://e.com/dir/page.html");
  struct Case {
    std::string html;
    Texts inline_css;
    Texts links;
  };
  // Tag names match in either case and the css is trimmed, so " a{} " gives "a{}" and a block
  // holding only a line feed gives nothing. Equal inline blocks are both kept, but a link to the
  // same address is listed once, as f.css shows.
  const std::vector<Case> cases = {
      {"<STYLE media=x> a{} </Style><style>\n</style><style>a{}</style>", {"a{}", "a{}"}, {}},
      // An unclosed style block ends the style pass; links are still found.
      {"<style>a{}</style><style>b{}<link rel=stylesheet href='s.css'>", {"a{}"}, {"https://e.com/dir/s.css"}},
      // A block runs to the first "</style>" after it, whatever stands between.
      {"<style>b{}<style>c{}</style>", {"b{}<style>c{}"}, {}},
      {R"(<LINK HREF="/a.css?x=1&amp;y=2" REL="StyleSheet">)", {}, {"https://e.com/a.css?x=1&y=2"}},
      {R"(<link rel="alternate stylesheet" href=" b.css ">)", {}, {"https://e.com/dir/b.css"}},
      {R"(<link rel="icon" href="i.png"><link rel=stylesheet href=c.css>)", {}, {}},  // no quotes
      // The first href= with a quote counts, even as the end of data-href.
      {R"(<link data-href="d.css" rel="stylesheet" href="e.css">)", {}, {"https://e.com/dir/d.css"}},
      {R"(<link rel="stylesheet" href='f.css'><link rel="stylesheet" href="f.css">)", {}, {"https://e.com/dir/f.css"}},
      {R"(<link rel="stylesheet" href="ftp://e.com/g.css"><link rel="stylesheet" href="http://">)", {}, {}},
      {R"(<link rel="stylesheet" href="h.css)", {}, {}},   // no closing ">"
      {R"(<link rel="stylesheet" href="h.css>)", {}, {}},  // no closing quote in the tag
  };
  for (const auto& c : cases) {
    const auto sources = extract_html_css_sources(c.html, page);
    EXPECT_EQ(sources.inline_css, c.inline_css) << c.html;
    EXPECT_EQ(sources.sheet_links, c.links) << c.html;
  }
}

TEST(SiteCacheScan, CssUrlReferences) {
  const Url base = url("https://e.com/css/site.css");
  // Comments and strings are not skipped, so c.png is found inside the comment first, then d.png
  // inside the string, and the later c.png adds nothing. In the last case the text up to the first
  // ")" ends in a backslash, which joins as a slash.
  const std::vector<std::pair<std::string, Texts>> cases = {
      {R"(a{background:URL( " ../img/a.png " )} b{src:url('f.woff2')})",
       {"https://e.com/img/a.png", "https://e.com/css/f.woff2"}},
      {"a{b:url()} c{d:url('')} e{f:url(//cdn.e.com/x.png)}", {"https://cdn.e.com/x.png"}},
      {"a{b:url(data:image/png;base64,AA)} c{d:url(blob:https://e.com/1)} e{f:url(DATA:x)}", {}},
      {"/* url(c.png) */ a{content:'url(d.png)'} e{f:url(c.png)}",
       {"https://e.com/css/c.png", "https://e.com/css/d.png"}},
      {"a{b:url(x.png)} c{d:url(y.png", {"https://e.com/css/x.png"}},  // unterminated: the scan ends
      {R"(a{b:url(we\)ird.png)})", {"https://e.com/css/we/"}},         // the first ")" ends it
  };
  for (const auto& [css, expected] : cases) {
    EXPECT_EQ(extract_css_asset_urls(css, base), expected) << css;
  }
  // An address starting with "//" takes its scheme from the base, here http.
  EXPECT_EQ(extract_css_asset_urls("a{b:url(//cdn.e.com/x.png)}", url("http://e.com/")),
            (Texts{"http://cdn.e.com/x.png"}));
}

TEST(SiteCacheScan, AssetTypesFromTheResponseOrTheUrl) {
  // The lookup is exact and expects lower case, so "IMAGE/PNG" falls to "bin" like an unlisted
  // type. Header values therefore have to go through mime_of_content_type first.
  const std::vector<std::pair<std::string, std::string>> extensions = {
      {"image/png", "png"},      {"image/jpeg", "jpg"},
      {"image/jpg", "jpg"},      {"image/gif", "gif"},
      {"image/webp", "webp"},    {"image/svg+xml", "svg"},
      {"image/x-icon", "ico"},   {"image/vnd.microsoft.icon", "ico"},
      {"font/woff2", "woff2"},   {"font/woff", "woff"},
      {"font/ttf", "ttf"},       {"text/css", "css"},
      {"text/javascript", "js"}, {"application/javascript", "js"},
      {"image/avif", "bin"},     {"IMAGE/PNG", "bin"},
  };
  for (const auto& [mime, extension] : extensions) EXPECT_EQ(asset_extension_for_mime(mime), extension) << mime;

  EXPECT_EQ(mime_of_content_type("Image/PNG; charset=binary"), "image/png");
  EXPECT_EQ(mime_of_content_type(" image/avif "), "image/avif");
  // A control character or a byte outside ASCII voids the whole value; it is not just cut out.
  EXPECT_EQ(mime_of_content_type("image/png\x01"), "");
  EXPECT_EQ(mime_of_content_type("image/p\xC3\xA9ng"), "");

  // The extension is compared without regard to case once the query is gone. "a.png/" ends in a
  // slash, so it has no known extension, and the ".gif" in its query is not looked at.
  const std::vector<std::pair<std::string, AssetType>> guesses = {
      {"https://e.com/A.PNG?v=1", {"image/png", "png"}},
      {"https://e.com/a.jpeg", {"image/jpeg", "jpg"}},
      {"https://e.com/a.svg", {"image/svg+xml", "svg"}},
      {"https://e.com/f.woff2", {"font/woff2", "woff2"}},
      {"https://e.com/f.woff", {"font/woff", "woff"}},
      {"https://e.com/f.woff2#x", {"application/octet-stream", "bin"}},  // only the query is cut off
      {"https://e.com/a.png/?x.gif", {"application/octet-stream", "bin"}},
  };
  for (const auto& [address, type] : guesses) EXPECT_EQ(guess_asset_mime(address), type) << address;

  EXPECT_EQ(asset_type("https://e.com/a.png", ""), (AssetType{"image/png", "png"}));
  // The type from the response wins over the address: avif has no extension of its own here, so
  // the file becomes "bin" although the address ends in .png.
  EXPECT_EQ(asset_type("https://e.com/a.png", "image/avif"), (AssetType{"image/avif", "bin"}));
}

}  // namespace
}  // namespace orvi
