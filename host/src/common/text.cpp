#include "common/text.h"

#include <glib.h>

#include <cstdint>

#include "common/c_ptr.h"

namespace orvi {
namespace {

bool is_white_space(gunichar c) {
  // Unicode White_Space: the separators plus the controls tab to carriage
  // return and next line.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

void append_code_point(std::string& out, std::uint32_t c) {
  char buffer[6];
  const auto length = g_unichar_to_utf8(c, buffer);
  out.append(buffer, static_cast<std::size_t>(length));
}

// The default Unicode mapping whatever the process's locale:
// g_utf8_strdown follows the Turkish and Lithuanian rules when the locale
// says so, and GTK sets the user's locale at start-up, which would turn
// "GEOLOCATION" into "geolocat\u0131on". `valid` is valid UTF-8 without NULs.
void append_lowercase(std::string& out, const char* valid) {
  for (const char* p = valid; *p != '\0'; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (c == 0x130) {  // capital I with dot above: i and a combining dot
      out += "i\u0307";
    } else if (c == 0x3A3) {  // capital sigma: final unless a letter follows
      const char* next = g_utf8_next_char(p);
      append_code_point(out, *next != '\0' && g_unichar_isalpha(g_utf8_get_char(next)) ? 0x3C3 : 0x3C2);
    } else {
      append_code_point(out, g_unichar_tolower(c));
    }
  }
}

}  // namespace

// One replacement per maximal invalid subsequence, so that a cut-off
// character costs one U+FFFD, not one per byte.
std::string utf8_lossy(std::string_view bytes) {
  constexpr std::uint32_t REPLACEMENT = 0xFFFD;
  std::string out;
  out.reserve(bytes.size());
  std::uint32_t code_point = 0;
  int needed = 0;
  int seen = 0;
  unsigned lower = 0x80;
  unsigned upper = 0xBF;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (needed == 0) {
      ++i;
      if (b <= 0x7F) {
        out.push_back(static_cast<char>(b));
      } else if (b >= 0xC2 && b <= 0xDF) {
        needed = 1;
        code_point = b & 0x1Fu;
      } else if (b >= 0xE0 && b <= 0xEF) {
        if (b == 0xE0) lower = 0xA0;
        if (b == 0xED) upper = 0x9F;
        needed = 2;
        code_point = b & 0x0Fu;
      } else if (b >= 0xF0 && b <= 0xF4) {
        if (b == 0xF0) lower = 0x90;
        if (b == 0xF4) upper = 0x8F;
        needed = 3;
        code_point = b & 0x07u;
      } else {
        append_code_point(out, REPLACEMENT);
      }
      continue;
    }
    if (b < lower || b > upper) {
      // The byte is read again as the start of what follows.
      code_point = 0;
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      append_code_point(out, REPLACEMENT);
      continue;
    }
    ++i;
    lower = 0x80;
    upper = 0xBF;
    code_point = (code_point << 6) | (b & 0x3Fu);
    if (++seen == needed) {
      append_code_point(out, code_point);
      code_point = 0;
      needed = seen = 0;
    }
  }
  if (needed != 0) append_code_point(out, REPLACEMENT);
  return out;
}

std::string_view trim(std::string_view text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  while (begin < end) {
    const gunichar c = g_utf8_get_char_validated(begin, end - begin);
    if (c >= 0x110000 || !is_white_space(c)) break;  // an invalid sequence stops the trim
    begin = g_utf8_next_char(begin);
  }
  while (end > begin) {
    const char* last = g_utf8_find_prev_char(begin, end);
    if (last == nullptr) break;
    const gunichar c = g_utf8_get_char_validated(last, end - last);
    if (c >= 0x110000 || !is_white_space(c)) break;
    end = last;
  }
  return {begin, static_cast<std::size_t>(end - begin)};
}

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string unicode_lowercase(std::string_view text) {
  // A NUL is a character like any other, but g_utf8_make_valid would replace
  // it: the pieces between NULs are lowered one by one.
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find('\0', start);
    const auto piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const GCharPtr valid(g_utf8_make_valid(piece.data(), static_cast<gssize>(piece.size())));
    append_lowercase(out, valid.get());
    if (end == std::string_view::npos) return out;
    out.push_back('\0');
    start = end + 1;
  }
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  for (auto at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    out.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace orvi
