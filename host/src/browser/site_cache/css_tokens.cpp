/*
 * Steps over CSS text from a given offset and answers where the thing found there ends. At the
 * centre is next_piece: it looks at one character, hands comments, strings, escapes and url(
 * references to their own scanners, and gives anything else back one character at a time. A caller
 * loops by passing each piece's end in as the next offset, as matching_paren_end does. The
 * scanners share escape_end, which skips an escape or also decodes it into a string. No state is
 * kept between calls.
 */
#include "browser/site_cache/css_tokens.h"

#include <glib.h>

#include <algorithm>

namespace orvi::css {
namespace {

constexpr gunichar REPLACEMENT = 0xFFFD;

bool is_newline(char c) { return c == '\n' || c == '\r' || c == '\f'; }
bool is_space(char c) { return c == ' ' || c == '\t' || is_newline(c); }
bool is_hex(char c) { return g_ascii_isxdigit(c) != 0; }

bool is_name_char(char c) {
  // Each byte of a multi-byte UTF-8 character is 0x80 or above, so such letters count as part of a
  // name without being decoded. The cast matters where char is signed: the comparison would fail
  // for them there.
  const auto byte = static_cast<unsigned char>(c);
  return g_ascii_isalnum(c) || c == '-' || c == '_' || byte >= 0x80;
}

// A backslash at `at` starts an escape unless a line break or the end of the
// text follows it.
bool valid_escape(std::string_view css, std::size_t at) {
  return at < css.size() && css[at] == '\\' && at + 1 < css.size() && !is_newline(css[at + 1]);
}

void append_code_point(std::string& out, gunichar code) {
  char bytes[6];
  out.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(code, bytes)));
}

// Undoes the escape whose backslash is at `at` (valid_escape holds), adding
// what it stands for to `out` when given; answers where the text goes on.
std::size_t escape_end(std::string_view css, std::size_t at, std::string* out) {
  std::size_t i = at + 1;
  // A character that is no hex digit stands for itself. Of a multi-byte one only the first byte is
  // taken; the rest follow as ordinary characters, so the value still comes out whole.
  if (!is_hex(css[i])) {
    if (out != nullptr) out->push_back(css[i]);
    return i + 1;
  }
  gunichar code = 0;
  // Six digits at most belong to an escape: "\000041B" is "A" followed by "B", while "\41B" is the
  // single character U+041B.
  const std::size_t digits_end = std::min(css.size(), i + 6);
  for (; i < digits_end && is_hex(css[i]); ++i) code = code * 16 + static_cast<gunichar>(g_ascii_xdigit_value(css[i]));
  // One white space after the digits belongs to the escape, and CR LF counts as one: "\41 B" gives
  // "AB".
  if (i + 1 < css.size() && css[i] == '\r' && css[i + 1] == '\n') {
    i += 2;
  } else if (i < css.size() && is_space(css[i])) {
    ++i;
  }
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = REPLACEMENT;
  if (out != nullptr) append_code_point(*out, code);
  return i;
}

// Where the string opening at `at` ends, its value added to `value` when
// given.
std::size_t scan_string(std::string_view css, std::size_t at, std::string* value) {
  const char quote = css[at];
  std::size_t i = at + 1;
  while (i < css.size()) {
    const char c = css[i];
    if (c == quote) return i + 1;
    // The break is not consumed, so the caller goes on right at it and a missing quote does not
    // swallow the rest of the sheet.
    if (is_newline(c)) return i;
    if (c != '\\') {
      if (value != nullptr) value->push_back(c);
      ++i;
    } else if (i + 1 >= css.size()) {
      ++i;
    } else if (is_newline(css[i + 1])) {
      // A line continued: neither the backslash nor the break is part of it.
      i += css.compare(i + 1, 2, "\r\n") == 0 ? 3U : 2U;
    } else {
      i = escape_end(css, i, value);
    }
  }
  return i;
}

std::size_t skip_spaces(std::string_view css, std::size_t at) {
  while (at < css.size() && is_space(css[at])) ++at;
  return at;
}

bool is_non_printable(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x08 || byte == 0x0B || (byte >= 0x0E && byte <= 0x1F) || byte == 0x7F;
}

struct ReferenceEnd {
  std::size_t end = 0;  // past its ")", or the end of the text
  UrlReference reference;
};

// What is left of a malformed unquoted reference: up to its ")".
ReferenceEnd malformed_reference(std::string_view css, std::size_t at) {
  // Escapes are stepped over whole, so that an escaped ")" does not count as the closing one.
  std::size_t i = at;
  while (i < css.size() && css[i] != ')') i = valid_escape(css, i) ? escape_end(css, i, nullptr) : i + 1;
  return {std::min(i + 1, css.size()), {std::nullopt}};
}

ReferenceEnd unquoted_reference(std::string_view css, std::size_t at) {
  std::string address;
  std::size_t i = at;
  while (i < css.size()) {
    const char c = css[i];
    if (c == ')') return {i + 1, {std::move(address)}};
    // White space may only stand before the ")": "url(a.png )" gives "a.png", while "url(a b.png)"
    // is malformed and gives no address.
    if (is_space(c)) {
      i = skip_spaces(css, i);
      if (i >= css.size()) break;
      if (css[i] == ')') return {i + 1, {std::move(address)}};
      return malformed_reference(css, i);
    }
    if (c == '"' || c == '\'' || c == '(' || is_non_printable(c)) return malformed_reference(css, i);
    if (c == '\\') {
      if (!valid_escape(css, i)) return malformed_reference(css, i);
      i = escape_end(css, i, &address);
      continue;
    }
    address.push_back(c);
    ++i;
  }
  return {css.size(), {std::move(address)}};
}

}  // namespace

std::size_t comment_end(std::string_view css, std::size_t at) {
  const auto close = css.find("*/", at + 2);
  return close == std::string_view::npos ? css.size() : close + 2;
}

std::size_t string_end(std::string_view css, std::size_t at) { return scan_string(css, at, nullptr); }

std::string string_value(std::string_view css, std::size_t at) {
  std::string value;
  scan_string(css, at, &value);
  return value;
}

std::size_t skip_blank(std::string_view css, std::size_t at) {
  for (;;) {
    at = skip_spaces(css, at);
    if (css.compare(at, 2, "/*") != 0) return at;
    at = comment_end(css, at);
  }
}

bool name_at(std::string_view css, std::size_t at, std::string_view lower_name) {
  // The offset is checked first because the subtraction is unsigned and would wrap for one past
  // the end.
  if (at > css.size() || css.size() - at < lower_name.size()) return false;
  for (std::size_t i = 0; i < lower_name.size(); ++i) {
    if (g_ascii_tolower(css[at + i]) != lower_name[i]) return false;
  }
  const std::size_t after = at + lower_name.size();
  // A backslash may carry the name on with an escaped character, so it rules out a whole name just
  // as a letter does.
  return after >= css.size() || (!is_name_char(css[after]) && css[after] != '\\');
}

namespace {

bool url_function_at(std::string_view css, std::size_t at) {
  // Callers stepping by single characters also arrive in the middle of names, and the "url(" in
  // "myurl(" is no reference.
  if (at > 0 && (is_name_char(css[at - 1]) || css[at - 1] == '\\')) return false;
  return name_at(css, at, "url") && at + 3 < css.size() && css[at + 3] == '(';
}

std::optional<ReferenceEnd> url_reference(std::string_view css, std::size_t at) {
  const std::size_t inside = skip_spaces(css, at + 4);
  if (inside >= css.size() || (css[inside] != '"' && css[inside] != '\'')) return unquoted_reference(css, inside);
  std::string address = string_value(css, inside);
  const std::size_t after = skip_spaces(css, string_end(css, inside));
  if (after >= css.size()) return ReferenceEnd{css.size(), {std::move(address)}};
  // Something other than ")" follows the string. With no reference given, next_piece passes over
  // the "u" alone and the string later comes up as a piece of its own.
  if (css[after] != ')') return std::nullopt;
  return ReferenceEnd{after + 1, {std::move(address)}};
}

}  // namespace

Piece next_piece(std::string_view css, std::size_t at) {
  const char c = css[at];
  if (css.compare(at, 2, "/*") == 0) return {Piece::Kind::comment, comment_end(css, at), {}};
  if (c == '"' || c == '\'') return {Piece::Kind::string, string_end(css, at), {}};
  if (c == '\\') return {Piece::Kind::escape, valid_escape(css, at) ? escape_end(css, at, nullptr) : at + 1, {}};
  if ((c == 'u' || c == 'U') && url_function_at(css, at)) {
    if (auto found = url_reference(css, at)) return {Piece::Kind::url, found->end, std::move(found->reference)};
  }
  return {Piece::Kind::other, at + 1, {}};
}

std::size_t matching_paren_end(std::string_view css, std::size_t at) {
  // Parentheses inside a url piece are consumed with it and not counted. The scan has to start on
  // a "(", since a ")" met at depth zero would wrap the unsigned counter. In "(a (b) c)" the depth
  // runs 1, 2, 1, 0.
  std::size_t depth = 0;
  for (std::size_t i = at; i < css.size();) {
    const Piece piece = next_piece(css, i);
    if (piece.kind == Piece::Kind::other && css[i] == '(') ++depth;
    if (piece.kind == Piece::Kind::other && css[i] == ')' && --depth == 0) return piece.end;
    i = piece.end;
  }
  return css.size();
}

std::string quoted(std::string_view value) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20 || byte == 0x7F) {
      out.push_back('\\');
      if (byte >= 0x10) out.push_back(HEX[byte >> 4]);
      out.push_back(HEX[byte & 0x0F]);
      // The space ends the escape, so that a hex digit behind it is not read as part of it: a line
      // feed before "b" is written "\a b", not "\ab".
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace orvi::css
