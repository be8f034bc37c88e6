#include "common/form_query.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>

namespace orvi {
namespace {

void append_code_point(std::string& out, std::uint32_t c) {
  char buffer[6];
  const auto length = g_unichar_to_utf8(c, buffer);
  out.append(buffer, static_cast<std::size_t>(length));
}

// The Encoding Standard's UTF-8 decoder: one U+FFFD for each maximal invalid
// subsequence, so that a cut-off character costs one replacement, not one per
// byte.
std::string utf8_decode_lossy(std::string_view bytes) {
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

std::string decode_component(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      bytes.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && g_ascii_isxdigit(text[i + 1]) && g_ascii_isxdigit(text[i + 2])) {
      bytes.push_back(static_cast<char>(g_ascii_xdigit_value(text[i + 1]) * 16 + g_ascii_xdigit_value(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(c);
    }
  }
  return utf8_decode_lossy(bytes);
}

void encode_component(std::string& out, std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (g_ascii_isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out.push_back(c);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(HEX[byte >> 4]);
      out.push_back(HEX[byte & 0x0F]);
    }
  }
}

}  // namespace

std::string encode_form_query(const QueryPairs& pairs) {
  std::string out;
  for (const auto& [name, value] : pairs) {
    if (!out.empty()) out.push_back('&');
    encode_component(out, name);
    out.push_back('=');
    encode_component(out, value);
  }
  return out;
}

QueryPairs decode_form_query(std::string_view query) {
  QueryPairs pairs;
  std::size_t start = 0;
  while (start <= query.size()) {
    auto end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const auto piece = query.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    const auto equals = piece.find('=');
    if (equals == std::string_view::npos) {
      pairs.emplace_back(decode_component(piece), std::string());
    } else {
      pairs.emplace_back(decode_component(piece.substr(0, equals)), decode_component(piece.substr(equals + 1)));
    }
  }
  return pairs;
}

std::optional<std::string> first_value(const QueryPairs& pairs, std::string_view name) {
  auto it = std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == name; });
  if (it == pairs.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> last_value(const QueryPairs& pairs, std::string_view name) {
  auto it = std::find_if(pairs.rbegin(), pairs.rend(), [&](const auto& pair) { return pair.first == name; });
  if (it == pairs.rend()) return std::nullopt;
  return it->second;
}

}  // namespace orvi
