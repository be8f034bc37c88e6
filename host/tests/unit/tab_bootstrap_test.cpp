#include <gtest/gtest.h>

#include "browser/hooks.h"
#include "browser/tab_bootstrap.h"
#include "support/files.h"

namespace orvi {
namespace {

// What the script does is tested on its source (tests/page) and in real
// pages (the GUI tests); here, that the program carries that very source.
TEST(TabBootstrap, IsCompiledInWhole) {
  const std::string source = test::read_file(ORVI_SOURCE_DIR "/host/assets/tab_bootstrap.js");
  ASSERT_FALSE(source.empty());
  EXPECT_EQ(tab_bootstrap_script(), source);
  const std::string shortcuts = test::read_file(ORVI_SOURCE_DIR "/host/assets/shortcut_keys.js");
  ASSERT_FALSE(shortcuts.empty());
  EXPECT_EQ(shortcut_keys_script(), shortcuts);
  // It posts on the channel of the world it runs in.
  EXPECT_NE(shortcuts.find("'" + std::string(HIGHLIGHTS_WORLD) + "'"), std::string::npos);
}

}  // namespace
}  // namespace orvi
