/*
 * Runs check_user_agent over two tables of fixed texts. The first pins only whether a text is
 * accepted; the second pins the exact error message of refused texts, so a change of wording fails
 * there and not in the first. Both loops use EXPECT, so one wrong row does not hide the rows after
 * it, and a failure prints the text concerned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/user_agent.h"
#include "common/user_agent_check.h"

namespace orvi {
namespace {

// Each verdict is what WebKitGTK 2.50's webkit_settings_set_user_agent did
// with the text: took it, or logged a critical warning and kept its own.
TEST(UserAgentCheck, TakesWhatTheEngineTakes) {
  struct Case {
    std::string text;
    bool taken;
  };
  // Accepted texts come first, then refused ones. Inside parentheses, characters up to U+00FF pass
  // and U+0100 does not, even after a backslash. In "Foo (a\\)" the backslash escapes the closing
  // parenthesis, so the comment stays open. The NUL row gives its length, 7, because a plain
  // literal would end at "Foo", and the \x0b row is split because the hex escape would otherwise
  // swallow "ba".
  const std::vector<Case> cases = {
      {std::string(DEFAULT_USER_AGENT), true},
      {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)", true},
      {"hello", true},
      {"!Foo#$%&'*+-.^_`|~", true},
      {"Foo 1.0", true},
      {"Foo\t\tbar", true},
      {"A/1 B/2", true},
      {"Foo(X11)", true},
      {"Foo/1(2)", true},
      {"Foo (X11)Bar", true},
      {"Foo (a)(b)", true},
      {"Foo ()", true},
      {"Foo (a (b) c)", true},
      {"Foo (a\\)b)", true},
      {"Foo (a\\\\b)", true},
      {"Foo (a\"b, c@d; e/f)", true},
      {"Foo (caf\u00e9 \u00ff \u00a0 \u0085)", true},
      {"Foo (a\\\u00e9)", true},
      {"", false},
      {" Foo/1.0", false},
      {"Foo/1.0 ", false},
      {"\tFoo", false},
      {"Foo\n1.0", false},
      {"Foo\r1.0", false},
      {"Foo\x01", false},
      {std::string("Foo\0bar", 7), false},
      {"Foo\x7f", false},
      {"Foo\x0b"
       "bar",
       false},
      {"Foo caf\u00e9", false},
      {"Foo\u0085", false},
      {"Foo\xe9", false},
      {"Foo (\U0001F600)", false},
      {"Foo (\u0100)", false},
      {"Foo (\\\u0100)", false},
      {"Foo (a\\\x01)", false},
      {"Foo (a\nb)", false},
      {"Foo (X11", false},
      {"Foo (a (b)", false},
      {"Foo X11)", false},
      {"Foo (a))", false},
      {"Foo (a\\)", false},
      {"(X11) Foo", false},
      {"/1.0", false},
      {"Foo/", false},
      {"Foo/1.0/2", false},
      {"Foo/1;2", false},
      {"Foo, bar", false},
      {"Foo; bar", false},
      {"Foo \"bar\"", false},
      {"Foo@bar", false},
      {"Foo=1", false},
      {"Foo[1]", false},
  };
  for (const auto& c : cases) EXPECT_EQ(check_user_agent(c.text).ok(), c.taken) << c.text;
}

TEST(UserAgentCheck, SaysWhatIsWrong) {
  // Messages quote the whole offending character, not one of its bytes, and a lone byte E9 is
  // reported as bad UTF-8 instead.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Foo\nbar", "Invalid User-Agent: line breaks and control characters are not allowed"},
      {"Foo caf\u00e9", "Invalid User-Agent: \"\u00e9\" is allowed only inside parentheses"},
      {"Foo (\U0001F600)", "Invalid User-Agent: \"\U0001F600\" is not allowed"},
      {"Foo (X11", "Invalid User-Agent: a \"(\" is not closed"},
      {"Foo X11)", "Invalid User-Agent: a \")\" has no \"(\" before it"},
      {"(X11) Foo", "Invalid User-Agent: it must begin with a product name such as Mozilla/5.0"},
      {"Foo/ bar", "Invalid User-Agent: a version must follow \"/\""},
      {"Foo\xe9", "Invalid User-Agent: it is not UTF-8 text"},
      {"Foo ", "Invalid User-Agent: it may not begin or end with a blank"},
  };
  // error() is read without asking ok() first, so this table may hold refused texts only.
  for (const auto& [text, reason] : cases) EXPECT_EQ(check_user_agent(text).error(), reason) << text;
}

}  // namespace
}  // namespace orvi
