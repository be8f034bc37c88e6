#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"

typedef struct _GPatternSpec GPatternSpec;

namespace orvi {

// A compiled glob pattern: "*" stands for any run of characters, "?" for one.
// Window and web-view labels and the opener's URL scope are matched this way.
class Glob {
 public:
  // Refuses an empty pattern and, when `alphabet` is given, any character
  // outside it besides "*" and "?".
  static Result<Glob> compile(std::string_view pattern, std::string_view alphabet = {});

  bool matches(std::string_view text) const;
  const std::string& pattern() const { return pattern_; }

 private:
  Glob(std::string pattern, GPatternSpec* spec);

  std::string pattern_;
  std::shared_ptr<GPatternSpec> spec_;  // immutable once compiled: copies share it
};

}  // namespace orvi
