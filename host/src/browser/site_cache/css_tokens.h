#pragma once

// The few pieces of CSS's tokenizer that rewriting a stored style sheet
// needs: telling comments, strings and url(...) references from the rest, so
// that a marker inside a comment or a string is never taken for one. Nothing
// here parses rules; every function takes any text and never fails.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvi::css {

// Past the end of the comment that opens at `at` ("/*"): after its "*/", or
// the end of the text when it is never closed.
std::size_t comment_end(std::string_view css, std::size_t at);

// Past the end of the string that opens at `at` (a quote): after its closing
// quote, or where a line break or the end of the text cuts it off.
std::size_t string_end(std::string_view css, std::size_t at);

// The value of the string that opens at `at` (a quote), escapes undone.
std::string string_value(std::string_view css, std::size_t at);

// Past the end of the comments and white space that begin at `at`.
std::size_t skip_blank(std::string_view css, std::size_t at);

// Whether the name `lower_name` (lower case) stands at `at` in any letter
// case, as a whole name: not the start of a longer one.
bool name_at(std::string_view css, std::size_t at, std::string_view lower_name);

struct UrlReference {
  // The address, escapes undone; none for a reference that CSS drops as
  // malformed (a quote or a parenthesis inside an unquoted one, say).
  std::optional<std::string> address;
};

// One step over a CSS text: a comment, a string, an escaped character, a
// url(...) reference (quoted or not), or any other single character.
struct Piece {
  enum class Kind { comment, string, escape, url, other };
  Kind kind = Kind::other;
  std::size_t end = 0;  // where the next piece begins
  UrlReference url;     // for Kind::url
};

// The piece that begins at `at` (before the end of the text). A "url(" that
// holds more than one string is no url piece: its "u" is one character.
Piece next_piece(std::string_view css, std::size_t at);

// Past the parenthesis that closes the one at `at`, strings and comments
// skipped; the end of the text when none does.
std::size_t matching_paren_end(std::string_view css, std::size_t at);

// A double-quoted CSS string holding `value`.
std::string quoted(std::string_view value);

}  // namespace orvi::css
