/*
 * Parses a version text by taking its optional suffixes off the end, build first and then
 * pre-release, and reading the remaining core as three dotted numbers. Any malformed part fails
 * the whole text with the same message.
 */
#include "config/semantic_version.h"

#include <glib.h>

#include <charconv>
#include <optional>

namespace orvi {
namespace {

// A numeric part: digits only, no leading zero unless it is "0".
std::optional<std::uint64_t> parse_number(std::string_view part) {
  if (part.empty() || (part.size() > 1 && part.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // Overflow of 64 bits shows in ec, while a stray character shows as an early end: "1x" stops
  // after "1" and is refused.
  if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

// Dot-separated identifiers of letters, digits and "-", none empty.
bool valid_identifiers(std::string_view text) {
  if (text.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const auto dot = text.find('.', start);
    // After a trailing dot, start equals the text's size, so the identifier is empty and "rc." is
    // refused.
    const auto id = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (id.empty()) return false;
    for (char c : id) {
      if (!g_ascii_isalnum(c) && c != '-') return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  const auto fail = [&] { return error("version `" + std::string(text) + "` is not a semantic version"); };
  SemanticVersion version;
  std::string_view core = text;
  // The build must come off first because it may itself hold a "-": "1.2.3+a-b" has the build
  // "a-b" and no pre-release.
  if (const auto plus = core.find('+'); plus != std::string_view::npos) {
    version.build = std::string(core.substr(plus + 1));
    if (!valid_identifiers(version.build)) return fail();
    core = core.substr(0, plus);
  }
  if (const auto dash = core.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(core.substr(dash + 1));
    if (!valid_identifiers(version.pre_release)) return fail();
    core = core.substr(0, dash);
  }
  std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto dot = core.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return fail();
    const auto number = parse_number(core.substr(0, dot));
    if (!number) return fail();
    *parts[i] = *number;
    core = i < 2 ? core.substr(dot + 1) : std::string_view{};
  }
  return version;
}

}  // namespace orvi
