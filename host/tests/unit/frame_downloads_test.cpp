/*
 * Decides what becomes of a response or navigation that could end as a saved file, depending on
 * the frame it is in and whether the user caused it. A navigation is noted when it begins and
 * taken once when its outcome is known; taking one by the user yields the input behind it, which
 * is spent when a file is really saved. Both trackers keep a bounded number of addresses, drop the
 * oldest first, and are cleared for a new page.
 */
#include "shell/frame_downloads.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvi::shell {
namespace {

// The word before the first ";" decides, after trimming spaces and tabs and ignoring case. A
// parameter that merely contains "attachment" does not count, nor does a longer word such as
// "attachments".
TEST(FrameDownloads, OnlyTheTypeAttachmentAsksForTheFileToBeSaved) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"attachment", true},
      {R"(ATTACHMENT; filename="a.txt")", true},
      {" \tAttachment ;filename=a.txt", true},
      {"attachment;", true},
      {"inline", false},
      {"inline; filename=attachment", false},
      {"form-data; name=attachment", false},
      {"attachments", false},
      {"", false},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(is_attachment(value), expected) << value;
}

TEST(FrameDownloads, AFrameInsideThePageSavesAFileOnlyWhereTheUserSentIt) {
  struct Case {
    FrameResponse response;
    ResponseUse expected;
    const char* what;
  };
  // main frame, attachment, showable, has content, by the user
  const std::vector<Case> cases = {
      {{true, false, false, true, false}, ResponseUse::Download, "a file the top frame cannot show"},
      {{true, true, true, true, false}, ResponseUse::EngineDefault, "an attachment in the top frame"},
      {{true, false, false, false, false}, ResponseUse::EngineDefault, "nothing in the top frame"},
      {{true, false, true, true, false}, ResponseUse::EngineDefault, "a page in the top frame"},
      {{false, true, true, true, false}, ResponseUse::Drop, "an attachment the page sent a frame to"},
      {{false, false, false, true, false}, ResponseUse::Drop, "a file the page sent a frame to"},
      {{false, true, true, true, true}, ResponseUse::Download, "an attachment the user sent a frame to"},
      {{false, false, false, true, true}, ResponseUse::Download, "a file the user sent a frame to"},
      {{false, false, false, false, true}, ResponseUse::EngineDefault, "nothing the user sent a frame to"},
      {{false, false, true, true, false}, ResponseUse::EngineDefault, "a page in a frame"},
  };
  // Responses without content, and pages that can be shown and are not attachments, are left to
  // the engine in either kind of frame. The user's part matters only for files in an inner frame,
  // where it separates Download from Drop.
  for (const auto& c : cases) EXPECT_EQ(response_use(c.response), c.expected) << c.what;
}

TEST(FrameDownloads, EachNavigationByTheUserIsTakenOnceAndTheOldestAreForgotten) {
  UserNavigations navigations;
  navigations.user_input();
  navigations.note("https://e.test/a");
  // The same address noted twice counts as two navigations, so it can be taken twice and the third
  // attempt fails.
  navigations.note("https://e.test/a");
  EXPECT_FALSE(navigations.take("https://e.test/b"));
  EXPECT_TRUE(navigations.take("https://e.test/a"));
  EXPECT_TRUE(navigations.take("https://e.test/a"));
  EXPECT_FALSE(navigations.take("https://e.test/a"));

  // The loop includes its upper bound and so notes one more than the limit; the first, "/0", is
  // the one pushed out. The earlier notes have all been taken and do not use up room.
  for (std::size_t n = 0; n <= UserNavigations::MAX_KEPT; ++n) navigations.note("https://e.test/" + std::to_string(n));
  EXPECT_FALSE(navigations.take("https://e.test/0"));
  EXPECT_TRUE(navigations.take("https://e.test/1"));
  EXPECT_TRUE(navigations.take("https://e.test/" + std::to_string(UserNavigations::MAX_KEPT)));
  navigations.clear();
  EXPECT_FALSE(navigations.take("https://e.test/2"));
}

TEST(FrameDownloads, OneInputOfTheUsersSavesOneFileFromAFrame) {
  UserNavigations navigations;
  // One click, whose handler sends three frames to files.
  navigations.user_input();
  for (const char* uri : {"https://e.test/1", "https://e.test/2", "https://e.test/3"}) navigations.note(uri);
  const auto first = navigations.take("https://e.test/1");
  ASSERT_TRUE(first);
  // Taking alone does not use up the input. Spending it is the separate step that also shuts out
  // "/2" and "/3", noted under the same click.
  navigations.spend(*first);
  EXPECT_FALSE(navigations.take("https://e.test/2"));
  // A response that saved nothing leaves the input unspent.
  navigations.user_input();
  navigations.note("https://e.test/page");
  navigations.note("https://e.test/file");
  // Taken but not spent, which is why the file noted after the same input can still be taken.
  EXPECT_TRUE(navigations.take("https://e.test/page"));
  EXPECT_TRUE(navigations.take("https://e.test/file"));
  // A new page forgets the spent inputs with the rest.
  navigations.clear();
  navigations.note("https://e.test/3");
  // Noted after the clear with no new input, and still accepted.
  EXPECT_TRUE(navigations.take("https://e.test/3"));
}

TEST(FrameDownloads, ADownloadLinkSavesWithoutTheUserOnlyInAPageWithoutFrames) {
  // Saving is refused for one combination only: a link's download, without input, in a page that
  // has frames.
  const struct {
    bool link, input, frames, saves;
  } cases[] = {
      // A response the tab judged, or the context menu's download.
      {false, false, true, true},
      {true, true, true, true},
      {true, false, true, false},
      // The page's own link, where no frame could have made it.
      {true, false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(may_save_download(c.link, c.input, c.frames), c.saves) << c.link << c.input << c.frames;
  }

  PendingNavigations pending;
  EXPECT_FALSE(pending.has_frames());
  const std::string data = "data:application/octet-stream," + std::string(1024 * 1024, 'x');
  // The long data address is noted twice and matched in full, so it can be taken exactly twice
  // below. The page's address is removed by its response instead.
  for (const auto& uri : {data, data, std::string("https://e.test/page")}) pending.note(uri);
  pending.frame_loaded();
  // A response came for one: it saves nothing by this way.
  pending.responded("https://e.test/page");
  EXPECT_FALSE(pending.take("https://e.test/page"));
  EXPECT_TRUE(pending.take(data));
  EXPECT_TRUE(pending.take(data));
  EXPECT_FALSE(pending.take(data));
  // Frames are remembered independently of the pending addresses: taking those does not change the
  // answer, only clearing does.
  EXPECT_TRUE(pending.has_frames());
  // Again one note beyond the limit, so "blob:0" is lost and "blob:1" is the oldest one left.
  for (std::size_t n = 0; n <= PendingNavigations::MAX_KEPT; ++n) pending.note("blob:" + std::to_string(n));
  EXPECT_FALSE(pending.take("blob:0"));
  EXPECT_TRUE(pending.take("blob:1"));
  pending.clear();
  EXPECT_FALSE(pending.take("blob:2"));
  EXPECT_FALSE(pending.has_frames());
}

}  // namespace
}  // namespace orvi::shell
