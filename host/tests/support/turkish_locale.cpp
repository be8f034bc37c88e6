/*
 * Sets the process's locale from a copied folder that LOCPATH points to, and puts the former one
 * back at the end.
 */
#include "support/turkish_locale.h"

#include <clocale>
#include <cstdlib>
#include <system_error>

namespace orvi::test {

// The text setlocale answers may change with its next call, so it is copied.
TurkishLocale::TurkishLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
  std::error_code failed;
  std::filesystem::copy("/usr/lib/locale/C.utf8", dir_.path() / "tr_TR.UTF-8", std::filesystem::copy_options::recursive,
                        failed);
  if (failed) return;
  setenv("LOCPATH", dir_.path().c_str(), 1);
  active_ = std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
}

TurkishLocale::~TurkishLocale() {
  std::setlocale(LC_ALL, previous_.c_str());
  unsetenv("LOCPATH");
}

}  // namespace orvi::test
