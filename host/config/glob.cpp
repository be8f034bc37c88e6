/*
 * Wraps GLib's pattern matcher: compile checks a pattern and builds its spec, and matches tests a
 * whole text against it.
 */
#include "config/glob.h"

#include <glib.h>

#include "common/c_ptr.h"

namespace orvi {

Glob::Glob(std::string pattern, GPatternSpec* spec)
    : pattern_(std::move(pattern)), spec_(spec, CFree<g_pattern_spec_free>{}) {}

Result<Glob> Glob::compile(std::string_view pattern, std::string_view alphabet) {
  if (pattern.empty()) return error("empty glob pattern");
  if (!alphabet.empty()) {
    // With the alphabet "ab", "a*" compiles and "a.b" is refused at the dot.
    for (char c : pattern) {
      if (c != '*' && c != '?' && alphabet.find(c) == std::string_view::npos) {
        return error("glob pattern `" + std::string(pattern) + "` holds the character `" + std::string(1, c) +
                     "`, which no label can contain");
      }
    }
  }
  std::string text(pattern);
  GPatternSpec* spec = g_pattern_spec_new(text.c_str());
  if (spec == nullptr) return error("glob pattern `" + text + "` does not compile");
  return Glob(std::move(text), spec);
}

bool Glob::matches(std::string_view text) const {
  // Labels and URLs may hold a NUL byte only by mistake; such a text matches nothing.
  if (text.find('\0') != std::string_view::npos) return false;
  // GLib needs a NUL-terminated string, which a view does not promise.
  const std::string subject(text);
  return g_pattern_spec_match_string(spec_.get(), subject.c_str()) != FALSE;
}

}  // namespace orvi
