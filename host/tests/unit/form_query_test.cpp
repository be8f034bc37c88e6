/*
 * Decodes query strings into ordered name and value pairs, looks pairs up by name, and encodes
 * them again. Order and duplicates survive decoding, which is what gives the first and last
 * lookups their different answers.
 */
#include <gtest/gtest.h>

#include "common/form_query.h"

namespace orvi {
namespace {

TEST(FormQuery, DecodesLikeURLSearchParams) {
  struct Case {
    std::string query;
    QueryPairs pairs;
  };
  // Empty pieces between "&" are skipped, but a piece lacking a name or a value is kept. Only the
  // first "=" divides, so "k=a=b" has the value "a=b". Malformed escapes such as "%zz" stay as
  // written.
  const std::vector<Case> cases = {
      {"", {}},
      {"key=t&shift=1", {{"key", "t"}, {"shift", "1"}}},
      {"title=Hi+there%21", {{"title", "Hi there!"}}},
      {"a=1&&title=x&", {{"a", "1"}, {"title", "x"}}},
      {"&&&", {}},
      {"flag&=v&k=", {{"flag", ""}, {"", "v"}, {"k", ""}}},
      {"k=a=b", {{"k", "a=b"}}},
      {"k=%2B%26%3D", {{"k", "+&="}}},
      {"k=%zz%4", {{"k", "%zz%4"}}},
      {"k=%C3%A9%e2%82%ac", {{"k", "\u00e9\u20ac"}}},
      {"%6B%65%79=v", {{"key", "v"}}},
      {"k=%00", {{"k", std::string(1, '\0')}}},
      // Invalid UTF-8: a lone continuation byte, a cut-off three-byte
      // character (one replacement), a surrogate, an over-long form.
      {"k=%80", {{"k", "\uFFFD"}}},
      {"k=%E2%82", {{"k", "\uFFFD"}}},
      {"k=%E2%82x", {{"k", "\uFFFDx"}}},
      {"k=%ED%A0%80", {{"k", "\uFFFD\uFFFD\uFFFD"}}},
      {"k=%C0%AF", {{"k", "\uFFFD\uFFFD"}}},
      {"k=%F0%9F%98%80", {{"k", "\U0001F600"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_form_query(c.query), c.pairs) << c.query;
}

TEST(FormQuery, FirstAndLastOccurrence) {
  const auto pairs = decode_form_query("url=a&key=x&url=b&URL=c");
  EXPECT_EQ(first_value(pairs, "url"), "a");
  EXPECT_EQ(last_value(pairs, "url"), "b");
  EXPECT_EQ(last_value(pairs, "key"), "x");
  EXPECT_FALSE(first_value(pairs, "missing").has_value());
  // Names match by exact case, so "Key" is not "key", and "URL=c" above does not count as the last
  // url.
  EXPECT_FALSE(last_value(pairs, "Key").has_value());
}

TEST(FormQuery, EncodesLikeAFormAndDecodesBack) {
  const QueryPairs pairs = {{"token", "a b&c"}, {"k", "\u00e9/+=%~*-._"}, {"empty", ""}};
  // A space becomes "+", and "*-._" stay plain while "~" is escaped.
  EXPECT_EQ(encode_form_query(pairs), "token=a+b%26c&k=%C3%A9%2F%2B%3D%25%7E*-._&empty=");
  EXPECT_EQ(decode_form_query(encode_form_query(pairs)), pairs);
}

}  // namespace
}  // namespace orvi
