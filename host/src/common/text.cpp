#include "common/text.h"

#include <glib.h>

#include "common/c_ptr.h"

namespace orvi {
namespace {

bool is_white_space(gunichar c) {
  // Unicode White_Space: the separators plus the controls tab to carriage
  // return and next line.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

void append_char(std::string& out, gunichar c) {
  char bytes[6];
  out.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(c, bytes)));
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
      append_char(out, *next != '\0' && g_unichar_isalpha(g_utf8_get_char(next)) ? 0x3C3 : 0x3C2);
    } else {
      append_char(out, g_unichar_tolower(c));
    }
  }
}

}  // namespace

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

}  // namespace orvi
