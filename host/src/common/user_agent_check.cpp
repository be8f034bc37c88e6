/*
 * Decodes the text into code points, then walks them once with a reader that holds a single
 * position. The reader first settles what concerns the whole text (empty, blank at an end, no
 * product in front); its loop then hands each product or comment to its own method, which moves
 * the position past what it accepts. The first refusal ends the walk and is the answer.
 */
#include "common/user_agent_check.h"

#include <glib.h>

#include <string>
#include <vector>

namespace orvi {
namespace {

constexpr std::string_view PREFIX = "Invalid User-Agent: ";

Error invalid(std::string_view reason) { return error(std::string(PREFIX) + std::string(reason)); }

bool is_blank(gunichar c) { return c == ' ' || c == '\t'; }

bool is_token_char(gunichar c) {
  // Must come before the casts: narrowed to char, U+0141 would turn into 0x41 and pass as "A".
  if (c >= 0x80) return false;
  return g_ascii_isalnum(static_cast<char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// What may stand in a comment besides parentheses and backslashes: blanks,
// visible ASCII and the rest of Latin-1.
bool is_comment_char(gunichar c) {
  return is_blank(c) || (c >= 0x21 && c <= 0x7E && c != '(' && c != ')' && c != '\\') || (c >= 0x80 && c <= 0xFF);
}

// What a backslash in a comment may quote.
bool is_quotable(gunichar c) { return is_blank(c) || (c >= 0x21 && c <= 0x7E) || (c >= 0x80 && c <= 0xFF); }

std::string quoted(gunichar c) {
  // g_unichar_to_utf8 writes up to six bytes and no terminating zero, so the string is built from
  // the returned length.
  char buffer[6];
  const auto length = g_unichar_to_utf8(c, buffer);
  return "\"" + std::string(buffer, static_cast<std::size_t>(length)) + "\"";
}

// Inside a comment only control characters and those above U+00FF get here, so the last message is
// met outside one alone: a stray "é" (U+00E9) is told to go into parentheses, while "€" (U+20AC)
// is refused anywhere.
Error not_allowed(gunichar c) {
  if (c < 0x20 || c == 0x7F) return invalid("line breaks and control characters are not allowed");
  if (c == ')') return invalid("a \")\" has no \"(\" before it");
  if (c > 0xFF) return invalid(quoted(c) + " is not allowed");
  return invalid(quoted(c) + " is allowed only inside parentheses");
}

// The code points of UTF-8 text, or an error for bytes that are not UTF-8.
Result<std::vector<gunichar>> code_points(std::string_view text) {
  std::vector<gunichar> out;
  const char* p = text.data();
  const char* const end = text.data() + text.size();
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    // GLib answers -1 for a malformed sequence and -2 for one the text breaks off in, such as "é"
    // without its second byte.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return invalid("it is not UTF-8 text");
    out.push_back(c);
    p = c == 0 ? p + 1 : g_utf8_next_char(p);
  }
  return out;
}

class Reader {
 public:
  explicit Reader(std::vector<gunichar> text) : text_(std::move(text)) {}

  Status read() {
    if (text_.empty()) return invalid("it is empty");
    if (is_blank(text_.front()) || is_blank(text_.back())) return invalid("it may not begin or end with a blank");
    // The loop alone would let a comment come first, as in "(X11) Mozilla/5.0".
    if (!is_token_char(text_.front())) return invalid("it must begin with a product name such as Mozilla/5.0");
    while (!at_end()) {
      const gunichar c = next();
      Status part;
      if (is_blank(c)) {
        ++at_;
      } else if (c == '(') {
        part = comment();
      } else if (is_token_char(c)) {
        part = product();
      } else {
        return not_allowed(c);
      }
      if (!part) return part;
    }
    return {};
  }

 private:
  bool at_end() const { return at_ == text_.size(); }
  gunichar next() const { return text_[at_]; }

  void token() {
    while (!at_end() && is_token_char(next())) ++at_;
  }

  // A name, and a version after a slash.
  Status product() {
    // Takes at least one character, since read() has seen a token character here. Only one slash
    // belongs to a product: in "a/b/c" the second is left for read(), which refuses it.
    token();
    if (at_end() || next() != '/') return {};
    ++at_;
    if (at_end() || !is_token_char(next())) return invalid("a version must follow \"/\"");
    token();
    return {};
  }

  // Parentheses nest; a backslash quotes the character after it.
  Status comment() {
    // read() leaves the position on the opening parenthesis, so the first pass makes this 1;
    // "(a(b)c)" runs 1, 2, 1, 0.
    int depth = 0;
    while (!at_end()) {
      const gunichar c = next();
      ++at_;
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0) return {};
      } else if (c == '\\') {
        // A backslash at the very end has nothing to quote, and the comment counts as unclosed.
        if (at_end()) break;
        if (!is_quotable(next())) return not_allowed(next());
        ++at_;
      } else if (!is_comment_char(c)) {
        return not_allowed(c);
      }
    }
    return invalid("a \"(\" is not closed");
  }

  std::vector<gunichar> text_;
  std::size_t at_ = 0;
};

}  // namespace

Status check_user_agent(std::string_view text) {
  auto points = code_points(text);
  if (!points) return Error{points.error()};
  return Reader(std::move(*points)).read();
}

}  // namespace orvi
