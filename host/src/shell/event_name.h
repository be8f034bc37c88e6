#pragma once

#include <string_view>

namespace orvi::shell {

// Event names may hold only ASCII letters, digits, "-", "/", ":" and "_".
inline bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace orvi::shell
