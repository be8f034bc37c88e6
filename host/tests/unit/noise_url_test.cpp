/*
 * Pins down URL filtering and text helpers by running tables of inputs through them and comparing
 * exact results. The lowercase table runs twice, the second time under a Turkish locale, so a
 * result that depends on the process locale shows up.
 */
#include <gtest/gtest.h>

#include "browser/noise_url.h"
#include "common/text.h"
#include "support/turkish_locale.h"

namespace orvi {
namespace {

TEST(NoiseUrl, KeepsInterstitialsOutOfTheHistory) {
  // Surrounding white space is ignored, but the rest is matched with case: `about:blank#x` and
  // `servicelogin` are not noise.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {" \t\n", true},
      {"about:blank", true},
      {"  about:blank\n", true},
      {"about:blank#x", false},
      {"redevazezir://shortcut?key=t", true},
      {"REDEVAZEZIR://shortcut", false},
      {"https://www.example.com/_/bscframe?x=1", true},
      {"https://consent.google.com/ml?continue=x", true},
      {"https://accounts.google.com/ServiceLogin?x", true},
      {"https://accounts.google.com/v3/signin/identifier", true},
      {"https://accounts.google.com/servicelogin", false},
      {"https://example.com/", false},
      {"about:config", false},
  };
  for (const auto& [url, noise] : cases) EXPECT_EQ(is_noise_url(url), noise) << url;
}

TEST(Text, TrimRemovesUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim(" \t\u00a0\u3000dark\u2028\n"), "dark");
  // U+200B is not white space in Unicode, despite its name, so trim leaves it.
  EXPECT_EQ(trim("\u200bzero-width stays\u200b"), "\u200bzero-width stays\u200b");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim("a b"), "a b");
  EXPECT_EQ(ascii_lowercase("ÄbC"), "Äbc");
}

TEST(Text, UnicodeLowercaseMapsEveryCharacterAndKeepsNuls) {
  // An invalid byte becomes U+FFFD. The explicit length 4 keeps the NULs in the string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\u00c4BC", "\u00e4bc"},
      {"\u0130", "i\u0307"},  // one character becomes two
      {"A\xff"
       "B",
       "a\ufffd"
       "b"},
      {std::string("A\0B\0", 4), std::string("a\0b\0", 4)},
      {"", ""},
  };
  for (const auto& [text, lower] : cases) EXPECT_EQ(unicode_lowercase(text), lower) << text;

  const test::TurkishLocale turkish;
  // Without this the second pass could run in the default locale and prove nothing.
  ASSERT_TRUE(turkish.active());
  for (const auto& [text, lower] : cases) EXPECT_EQ(unicode_lowercase(text), lower) << text << " (Turkish locale)";
  EXPECT_EQ(unicode_lowercase("LIMIT \u03a3\u039f\u03a3"), "limit \u03c3\u03bf\u03c2");  // final sigma
}

}  // namespace
}  // namespace orvi
