/*
 * Converts between query text and name-value pairs. Decoding splits the text before it decodes
 * each part, so an encoded "&" or "=" stays inside its name or value; encoding escapes both for
 * the same reason. Order and duplicate names are kept, which is why first_value and last_value can
 * differ.
 */
#include "common/form_query.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>

#include "common/text.h"

namespace orvi {
namespace {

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
  return utf8_lossy(bytes);
}

void encode_component(std::string& out, std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  for (char c : text) {
    // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 127 too: byte
    // C3 becomes "%C3".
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
    // Every pair writes at least its "=", so the text is empty only before the first pair, even
    // when names and values are empty.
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
  // The last piece sets start to one past the size, which ends the loop. An empty query makes one
  // pass with an empty piece and gives no pairs.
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
      // Only the first "=" splits: "a=b=c" gives the name "a" and the value "b=c".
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
