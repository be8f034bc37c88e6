#include <gtest/gtest.h>

#include "app/profile_lock.h"
#include "support/temp_dir.h"

namespace orvi {
namespace {

TEST(ProfileLock, OneHolderAtATimeAndTheFolderIsMadeForTheFirst) {
  const test::TempDir dir;
  const auto profile = dir.path() / "data" / "profile";
  {
    auto first = ProfileLock::take(profile);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_TRUE(std::filesystem::exists(profile / PROFILE_LOCK_FILE));

    // Another open of the lock file is refused as another process would be.
    auto second = ProfileLock::take(profile);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error(), "Orvi Browser is already running with the profile " + profile.string());
  }
  EXPECT_TRUE(ProfileLock::take(profile).ok());  // free again once the holder is gone
}

}  // namespace
}  // namespace orvi
