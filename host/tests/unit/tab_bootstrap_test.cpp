#include <gtest/gtest.h>

#include "browser/tab_bootstrap.h"

namespace orvi {
namespace {

// What the script does is checked in real pages by the GUI tests; here only
// that the build carries it whole.
TEST(TabBootstrap, IsCompiledInWithItsFiveSections) {
  const auto& script = tab_bootstrap_script();
  for (const char* flag : {"__orviPasskeyWrapped", "__orviShortcutsWrapped", "__orviNotifyWrapped",
                           "__orviPrivacyWrapped", "__orviOpenTabWrapped"}) {
    EXPECT_NE(script.find(flag), std::string::npos) << flag;
  }
  EXPECT_EQ(&script, &tab_bootstrap_script());
}

}  // namespace
}  // namespace orvi
