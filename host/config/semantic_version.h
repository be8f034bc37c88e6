#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace orvi {

// MAJOR.MINOR.PATCH[-PRE-RELEASE][+BUILD], as semantic versioning writes it.
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // empty: none
  std::string build;        // empty: none
  bool operator==(const SemanticVersion&) const = default;
};

Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace orvi
