#pragma once

#include <string>

#include "support/temp_dir.h"

namespace orvi::test {

// Puts the whole process under a locale named "tr_TR.UTF-8" while it lives,
// as GTK does with the user's locale at start-up. No Turkish locale need be
// installed: the C.UTF-8 data is copied under that name, and the name alone
// is what switches GLib's case mapping to the Turkish rules.
class TurkishLocale {
 public:
  TurkishLocale();
  ~TurkishLocale();
  TurkishLocale(const TurkishLocale&) = delete;
  TurkishLocale& operator=(const TurkishLocale&) = delete;

  // Whether the locale could be set; a test asserts it.
  bool active() const { return active_; }

 private:
  TempDir dir_;
  std::string previous_;
  bool active_ = false;
};

}  // namespace orvi::test
