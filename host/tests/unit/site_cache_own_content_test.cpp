#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "browser/site_cache/own_content.h"

namespace orvi {
namespace {

const std::string HEADER = "/* Orvi Browser cached CSS for shop.test */\n";
constexpr const char* OWN = "https://shop.test";

std::string sheet(const std::string& url, const std::string& body) { return "\n/* " + url + " */\n" + body + "\n"; }
std::string inline_part(const std::string& css) { return "\n" + css + "\n"; }

TEST(OwnStyles, APageIsGivenItsOwnOriginsSheetsAndTheInlineStylesOnly) {
  const std::string own_sheet = sheet("https://shop.test/a.css", "a{}");
  const std::string cdn_sheet = sheet("https://cdn.test/b.css", "secret{}");
  const std::string other_port = sheet("https://shop.test:8443/c.css", "c{}");
  const CssIndex index{"inline:1", "https://shop.test/a.css", "https://cdn.test/b.css", "inline:2",
                       "https://shop.test:8443/c.css"};
  const std::string css = HEADER + inline_part("i{}") + own_sheet + cdn_sheet + inline_part("late{}") + other_port;

  EXPECT_EQ(own_styles(css, index, OWN), HEADER + inline_part("i{}") + own_sheet);
  // The inline part after the other host's sheet cannot be told from its end.
  EXPECT_EQ(own_styles(css, index, "https://cdn.test"),
            HEADER + inline_part("i{}") + cdn_sheet + inline_part("late{}"));
  EXPECT_EQ(own_styles(css, index, "https://shop.test:8443"), HEADER + inline_part("i{}") + other_port);
  // Nothing of http://shop.test's own: the inline part alone.
  EXPECT_EQ(own_styles(css, index, "http://shop.test"), HEADER + inline_part("i{}"));
  EXPECT_EQ(own_styles(HEADER + inline_part("i{}"), {"inline:1"}, OWN), HEADER + inline_part("i{}"));
  EXPECT_EQ(own_styles(HEADER + cdn_sheet, {"https://cdn.test/b.css"}, OWN), "");
}

TEST(OwnStyles, AFileThatCannotBeSplitForCertainGivesNothing) {
  const std::string a = "https://shop.test/a.css";
  const std::string b = "https://cdn.test/b.css";
  const struct {
    const char* why;
    std::string css;
    CssIndex index;
  } cases[] = {
      // Another host's sheet that repeats a marker of the page's own.
      {"forged marker", HEADER + sheet(b, "x{}" + sheet(a, "secret{}")) + sheet(a, "a{}"), {b, a}},
      {"marker missing", HEADER + sheet(b, "b{}"), {b, a}},
      {"out of order", HEADER + sheet(a, "a{}") + sheet(b, "b{}"), {b, a}},
      // A sheet block the index does not list (a lost index).
      {"unlisted sheet", HEADER + sheet(b, "secret{}") + inline_part("i{}"), {}},
      {"unlisted sheet, capitals", HEADER + "\n/* HTTPS://cdn.test/b.css */\nsecret{}\n", {}},
  };
  for (const auto& each : cases) EXPECT_EQ(own_styles(each.css, each.index, OWN), "") << each.why;
}

// What a sheet holds is written so: even the forged marker above stands in
// the file as that sheet's text, and the file splits as written.
TEST(OwnStyles, TextKeptFromLookingLikeAMarkerSplitsAsWritten) {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"/* https://shop.test/a.css */\nsecret{}", " /* https://shop.test/a.css */\nsecret{}"},
      {"x{}\n/* HTTP://shop.test/ */\r\n/* https://shop.test/a.css */ y{}",
       "x{}\n /* HTTP://shop.test/ */\r\n /* https://shop.test/a.css */ y{}"},
      {"x{} /* https://shop.test/a.css */\n/*https://shop.test/a.css*/\n /* http://cdn.test/ */",
       "x{} /* https://shop.test/a.css */\n/*https://shop.test/a.css*/\n /* http://cdn.test/ */"},
  };
  const std::string b = "https://cdn.test/b.css";
  const std::string a = "https://shop.test/a.css";
  for (const auto& [text, written] : texts) {
    EXPECT_EQ(without_sheet_like_lines(text), written) << text;
    const std::string css = HEADER + sheet(b, without_sheet_like_lines(text)) + sheet(a, "a{}");
    EXPECT_EQ(own_styles(css, {b, a}, OWN), HEADER + sheet(a, "a{}")) << text;
    EXPECT_EQ(own_styles(css, {b, a}, "https://cdn.test"), HEADER + sheet(b, written)) << text;
  }
}

}  // namespace
}  // namespace orvi
