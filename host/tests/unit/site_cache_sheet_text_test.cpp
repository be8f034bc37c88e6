/*
 * These tests cover rewriting stylesheet text so that it still works away from its own address.
 * absolute_css_urls turns relative references into absolute ones, find_css_imports locates the
 * @import rules that count, and inline_css_imports builds on both ideas by replacing an import
 * with the text of the sheet it names. The Imports fixture serves sheets from a map and logs what
 * is asked for, so a test can check the written text, the order of requests and the remaining
 * request budget together. An import that cannot be written in stays as an import with an absolute
 * address.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "browser/site_cache/css_addresses.h"
#include "browser/site_cache/css_imports.h"
#include "common/url.h"

namespace orvi {
namespace {

using Texts = std::vector<std::string>;

// Returns an empty Url after recording the failure, so a mistyped address in a test shows up as a
// failed check and not as a read of a missing value.
Url url(std::string_view text) {
  auto parsed = parse_url(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? *parsed : Url{};
}

TEST(SheetText, RelativeReferencesResolveAgainstTheSheetsOwnAddress) {
  const Url base = url("https://e.com/theme/sub/main.css");
  // Rewritten references come out as url("...") whatever quoting they had, except that a plain
  // @import string stays a string. Escapes are decoded before resolving: "\31 " is the digit 1, so
  // "\31 .png" becomes 1.png. An unterminated url( at the end of the text is still rewritten and
  // gets its closing bracket.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a{background:url(img/bg.png)}", R"(a{background:url("https://e.com/theme/sub/img/bg.png")})"},
      {"a{b:URL( ' x y.png ' )}", R"(a{b:url("https://e.com/theme/sub/x%20y.png")})"},
      {R"(@font-face{src:url("../f.woff2") format("woff2")})",
       R"(@font-face{src:url("https://e.com/theme/f.woff2") format("woff2")})"},
      {"a{b:url(/abs.png)} c{d:url(//cdn.e.com/c.png)}",
       R"(a{b:url("https://e.com/abs.png")} c{d:url("https://cdn.e.com/c.png")})"},
      {R"(a{b:url(we\)ird.png)})", R"(a{b:url("https://e.com/theme/sub/we)ird.png")})"},
      {R"(a{b:url(\31 .png)})", R"(a{b:url("https://e.com/theme/sub/1.png")})"},
      // A backslash or a quote in the address cannot end the string it is
      // written in.
      {R"(a{b:url('q.png?x=\\')})", R"(a{b:url("https://e.com/theme/sub/q.png?x=\\")})"},
      {R"(a{b:url('q.png?x="y')})", R"(a{b:url("https://e.com/theme/sub/q.png?x=%22y")})"},
      {"a{b:url(end.png", R"(a{b:url("https://e.com/theme/sub/end.png"))"},
      {R"(@import "base.css" screen; @import url(p.css);)",
       R"(@import "https://e.com/theme/sub/base.css" screen; @import url("https://e.com/theme/sub/p.css");)"},
      // Left as written: absolute addresses, fragments of the document,
      // empty and malformed references, other functions, comments, strings.
      {"a{b:url(data:image/png;base64,AA==)} c{d:url(HTTPS://o.org/x.png)} e{mask:url(#clip)}",
       "a{b:url(data:image/png;base64,AA==)} c{d:url(HTTPS://o.org/x.png)} e{mask:url(#clip)}"},
      {"a{b:url()} c{d:url('')} e{f:url(a b.png)} g{h:url(a\"b.png)} i{j:url('k' 'l')}",
       "a{b:url()} c{d:url('')} e{f:url(a b.png)} g{h:url(a\"b.png)} i{j:url('k' 'l')}"},
      {"a{b:myurl(x.png)} /* url(c.png) */ d{content:'url(e.png)'}",
       "a{b:myurl(x.png)} /* url(c.png) */ d{content:'url(e.png)'}"},
  };
  for (const auto& [css, expected] : cases) EXPECT_EQ(absolute_css_urls(css, base), expected) << css;
}

TEST(SheetText, ImportsWhereTheyCount) {
  // The charset rule, the comment, the "<!--" and the @layer statement may all stand before
  // imports. "@import nothing;" names no address and is passed over without ending the run, so
  // d.css still counts; the h1 rule is what ends it for sheet_start.
  const std::string css =
      "@charset \"utf-8\"; /* @import 'no.css'; */ <!-- @layer a, b;\n"
      "@import url(a.css);\n"
      "@import 'b.css' layer(x) supports(display: grid) screen and (min-width: 5px);\n"
      "@IMPORT \"c.css\" LAYER print;\n"
      "@import nothing;\n"
      "@import url(d.css) supports(not (display: grid));\n"
      "h1 { color: red; }\n"
      "@import 'late.css';\n"
      "@media x { @import 'inside.css'; }\n"
      "@import 'block.css' { }\n";
  const auto at_start = find_css_imports(css, ImportsAt::sheet_start);
  // Stops the test here on a mismatch, since the checks below index up to element 3.
  ASSERT_EQ(at_start.size(), 4u);
  // begin and end are offsets into the searched text, with end just past the semicolon, so the
  // range can be cut out or replaced as it is.
  EXPECT_EQ(css.substr(at_start[0].begin, at_start[0].end - at_start[0].begin), "@import url(a.css);");
  EXPECT_EQ(at_start[0].address, "a.css");
  // No layer at all is nullopt. A bare LAYER keyword, as in the c.css rule below, gives an empty
  // name instead, and the two must stay apart because an unnamed layer still changes the cascade.
  EXPECT_EQ(at_start[0].layer, std::nullopt);
  EXPECT_EQ(at_start[0].supports, "");
  EXPECT_EQ(at_start[0].media, "");
  EXPECT_EQ(at_start[1].address, "b.css");
  EXPECT_EQ(at_start[1].layer, "x");
  // The outer brackets of supports() are dropped, but inner ones stay, as the "not (display:
  // grid)" of the fourth rule shows.
  EXPECT_EQ(at_start[1].supports, "display: grid");
  EXPECT_EQ(at_start[1].media, "screen and (min-width: 5px)");
  EXPECT_EQ(at_start[2].address, "c.css");
  EXPECT_EQ(at_start[2].layer, "");
  EXPECT_EQ(at_start[2].media, "print");
  EXPECT_EQ(at_start[3].address, "d.css");
  EXPECT_EQ(at_start[3].supports, "not (display: grid)");

  // Joined style elements: an import after other rules counts too, but not
  // one inside a block or one with a block of its own.
  Texts anywhere;
  for (const auto& rule : find_css_imports(css, ImportsAt::top_level)) anywhere.push_back(rule.address);
  EXPECT_EQ(anywhere, (Texts{"a.css", "b.css", "c.css", "d.css", "late.css"}));

  EXPECT_TRUE(find_css_imports("a{} @import 'x.css';", ImportsAt::sheet_start).empty());
  // Only the statement form of @layer may come before imports; with a block it counts as a rule
  // and ends them.
  EXPECT_TRUE(find_css_imports("@layer base { } @import 'x.css';", ImportsAt::sheet_start).empty());
  const auto at_end = find_css_imports("@import 'x.css'", ImportsAt::sheet_start);
  ASSERT_EQ(at_end.size(), 1u);
  // Without a semicolon the rule runs to the end of the text, which is 15 characters long.
  EXPECT_EQ(at_end[0].end, 15u);
}

// A site whose sheets import one another, served from memory.
class Imports : public ::testing::Test {
 protected:
  // Runs the inlining against the in-memory sheets. requests_left is both input and output: the
  // call lowers it, and the caller checks what remains.
  std::string inline_imports(const std::string& css, const std::string& base,
                             const std::optional<std::string>& sheet_address, std::size_t& requests_left,
                             ImportsAt where = ImportsAt::sheet_start) {
    // Both callbacks capture this, so they are only usable while the fixture lives. ahead merely
    // logs the batch it is told about; the text comes from get.
    const ImportFetch fetch{
        .ahead = [this](const Texts& addresses) { ahead.push_back(addresses); },
        .get = [this](const std::string& address) -> std::optional<ImportedSheet> {
          // Logged before the lookup, so requests for sheets that do not exist are recorded too.
          fetched.push_back(address);
          const auto found = sheets.find(address);
          // An unknown address stands for a failed download.
          if (found == sheets.end()) return std::nullopt;
          const auto to = moved.find(address);
          // The sheet is returned with the address it finally came from, which differs from the
          // requested one when moved has an entry.
          return ImportedSheet{found->second, url(to == moved.end() ? address : to->second)};
        },
    };
    return inline_css_imports(css, url(base), sheet_address, where, fetch, requests_left);
  }

  // The same address serves as the base and as the sheet's own, which is how an import leading
  // back to main.css can be recognised.
  std::string main_sheet(std::size_t& requests_left) {
    return inline_imports(MAIN, "https://e.com/t/main.css", "https://e.com/t/main.css", requests_left);
  }

  // Covers a media condition, a layer with supports, a sheet that cannot be fetched, and a second
  // import of a sheet already used.
  static constexpr const char* MAIN =
      "@import url(base/reset.css) screen;\n"
      "@import 'parts/layout.css' layer(site) supports(display: grid);\n"
      "@import 'missing.css';\n"
      "@import \"base/reset.css\";\n"
      "h1{background:url(h.png)}";
  std::map<std::string, std::string> sheets{
      // Imports a sheet of its own and, back, the sheet that imports it.
      {"https://e.com/t/base/reset.css", "@import \"../fonts/typo.css\";\n@import url(../main.css);\nbody{margin:0}"},
      {"https://e.com/t/fonts/typo.css", "p{font:url(f.woff2)}"},
      {"https://e.com/t/parts/layout.css", "#b{background:url(img/s.png)}"},
      {"https://e.com/t/open.css", "a{color:red; /* never closed"},
      {"https://e.com/t/brackets.css", "a{b:c(d"},
  };
  // Sheets that came from elsewhere, after redirects.
  std::map<std::string, std::string> moved;
  // One entry per batch of addresses announced, in order.
  std::vector<Texts> ahead;
  // Each address passed to get, in order. It grows over several calls within a test, so tests that
  // call more than once clear it in between.
  Texts fetched;
};

TEST_F(Imports, AreWrittenInPlaceUnderTheirConditionsEachOnce) {
  std::size_t requests_left = 60;
  // reset.css goes inside @media screen, with typo.css already written into it and the import back
  // to main.css left as an import. For layout.css the supports block encloses the layer block. The
  // missing sheet and the repeated reset.css remain as imports with absolute addresses.
  EXPECT_EQ(main_sheet(requests_left),
            "@media screen {\n"
            "p{font:url(\"https://e.com/t/fonts/f.woff2\")}\n"
            "\n@import url(\"https://e.com/t/main.css\");\nbody{margin:0}\n"
            "}\n"
            "\n@supports (display: grid) {\n@layer site {\n"
            "#b{background:url(\"https://e.com/t/parts/img/s.png\")}\n"
            "}\n}\n"
            "\n@import \"https://e.com/t/missing.css\";"
            "\n@import \"https://e.com/t/base/reset.css\";"
            "\nh1{background:url(\"https://e.com/t/h.png\")}");
  // Asked for once each, a sheet's imports sent ahead together; neither the
  // sheet itself nor a sheet imported before is asked for again.
  EXPECT_EQ(ahead,
            (std::vector<Texts>{
                {"https://e.com/t/base/reset.css", "https://e.com/t/parts/layout.css", "https://e.com/t/missing.css"},
                {"https://e.com/t/fonts/typo.css"},
            }));
  EXPECT_EQ(fetched, (Texts{"https://e.com/t/base/reset.css", "https://e.com/t/fonts/typo.css",
                            "https://e.com/t/parts/layout.css", "https://e.com/t/missing.css"}));
  // Four requests were made, the failed one included: 60 - 4 = 56.
  EXPECT_EQ(requests_left, 56u);
}

// The single request goes to reset.css. Its own import of typo.css and the later layout.css then
// find no budget and stay as absolute imports, with conditions such as layer(site) kept.
TEST_F(Imports, NoMoreRequestsThanAreLeft) {
  std::size_t requests_left = 1;
  const std::string written = main_sheet(requests_left);
  EXPECT_EQ(fetched, (Texts{"https://e.com/t/base/reset.css"}));
  EXPECT_EQ(requests_left, 0u);
  EXPECT_NE(written.find("@media screen {\n@import \"https://e.com/t/fonts/typo.css\";"), std::string::npos) << written;
  EXPECT_NE(written.find("@import \"https://e.com/t/parts/layout.css\" layer(site)"), std::string::npos) << written;

  requests_left = 0;
  fetched.clear();
  // With no budget at all, the result is the same as only making the addresses absolute.
  EXPECT_EQ(main_sheet(requests_left), absolute_css_urls(MAIN, url("https://e.com/t/main.css")));
  EXPECT_TRUE(fetched.empty());
}

TEST_F(Imports, WhatAnImportedSheetLeavesOpenIsClosed) {
  std::size_t requests_left = 60;
  EXPECT_EQ(inline_imports("@import 'open.css'; @import 'brackets.css' print; i{}", "https://e.com/t/main.css",
                           std::nullopt, requests_left),
            "a{color:red; /* never closed*/\n} @media print {\na{b:c(d\n)}}\n i{}");
}

TEST_F(Imports, InAnInlinePartAnywhereOutsideABlock) {
  std::size_t requests_left = 60;
  // The import comes after a rule, which only top_level accepts. The page's a.png resolves against
  // /docs/, but the image in the imported sheet resolves against /t/parts/.
  EXPECT_EQ(
      inline_imports("a{background:url(a.png)}\n@import '/t/parts/layout.css';", "https://e.com/docs/page.html",
                     std::nullopt, requests_left, ImportsAt::top_level),
      "a{background:url(\"https://e.com/docs/a.png\")}\n#b{background:url(\"https://e.com/t/parts/img/s.png\")}\n");
}

// The written text is given back to pages of the importing sheet's origin
// (the page's own, for an inline part) as their own.
TEST_F(Imports, OnlySheetsOfTheImportingOriginAreWrittenIn) {
  sheets["https://cdn.e.com/t.css"] = "cdn{}";
  sheets["http://e.com/t/plain.css"] = "plain{}";
  sheets["https://e.com:8443/t/port.css"] = "port{}";
  // hop.css has an address of the right origin, but its text arrives from another host, so the
  // check has to look at the final address as well.
  sheets["https://e.com/t/hop.css"] = "hop{}";
  moved["https://e.com/t/hop.css"] = "https://cdn.e.com/hop.css";
  sheets["https://e.com/t/own.css"] = "@import \"//cdn.e.com/t.css\";\nown{}";
  // Foreign sheets stay as absolute imports. own.css is written in, yet its import of the cdn
  // sheet is judged in turn and stays an import inside the written text.
  const std::vector<std::tuple<std::string, std::string, ImportsAt, std::string>> cases = {
      {"@import \"https://cdn.e.com/t.css\";\n@import \"http://e.com/t/plain.css\";\n"
       "@import \"https://e.com:8443/t/port.css\";\n@import \"hop.css\";\n@import \"own.css\";\n",
       "https://e.com/t/main.css", ImportsAt::sheet_start,
       "@import \"https://cdn.e.com/t.css\";\n@import \"http://e.com/t/plain.css\";\n"
       "@import \"https://e.com:8443/t/port.css\";\n@import \"https://e.com/t/hop.css\";\n"
       "@import \"https://cdn.e.com/t.css\";\nown{}\n\n"},
      {"a{}\n@import \"//cdn.e.com/t.css\";\n@import \"/t/own.css\";", "https://e.com/docs/page.html",
       ImportsAt::top_level,
       "a{}\n@import \"https://cdn.e.com/t.css\";\n@import \"https://cdn.e.com/t.css\";\nown{}\n"},
  };
  for (const auto& [css, base, where, expected] : cases) {
    // The fixture is shared by all cases of this test, so earlier requests must not be counted in
    // this one.
    fetched.clear();
    std::size_t requests_left = 60;
    EXPECT_EQ(inline_imports(css, base, std::nullopt, requests_left, where), expected) << css;
    // Another origin's sheet is not even asked for; one that a redirect took
    // there is asked for, and then left out.
    for (const auto& address : fetched) EXPECT_TRUE(address.starts_with("https://e.com/t/")) << address;
  }
}

}  // namespace
}  // namespace orvi
