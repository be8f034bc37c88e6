#include <gtest/gtest.h>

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
}

}  // namespace
}  // namespace orvi
