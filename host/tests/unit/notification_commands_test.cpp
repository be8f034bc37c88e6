/*
 * Drives the notification and download commands through `invoke` and reads what reached the fake
 * notifier and opener. Setting `fail_with` on a fake makes its service fail, which shows how the
 * error text travels back to the caller.
 */
#include <gtest/gtest.h>

#include "support/fake_app.h"

namespace orvi {
namespace {

using test::FakeApp;

TEST(NotificationCommands, BodyIsSetOnlyWhenGivenAndNotEmpty) {
  FakeApp f;
  // The title is required but may be empty; the body may be absent, null or empty.
  const std::vector<Json> requests = {
      {{"title", "Done"}, {"body", "Signed in"}}, {{"title", "Done"}}, {{"title", "Done"}, {"body", nullptr}},
      {{"title", "Done"}, {"body", ""}},          {{"title", ""}},
  };
  for (const auto& args : requests) {
    auto r = f.invoke("show_notification", args);
    ASSERT_TRUE(r.ok()) << args.dump() << ": " << r.error();
    EXPECT_TRUE(r->is_null());
  }
  const auto& shown = f.notifier().shown;
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].body, "Signed in");
  // Index 0 is the one request with a real body; the other four must carry no body at all rather
  // than an empty one.
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i].body, std::nullopt) << i;
  EXPECT_EQ(shown[4].title, "");
}

TEST(NotificationCommands, FailuresCarryTheServiceText) {
  FakeApp f;
  f.notifier().fail_with = "The name org.freedesktop.Notifications was not provided by any .service files";
  auto notified = f.invoke("show_notification", {{"title", "t"}});
  ASSERT_FALSE(notified.ok());
  // A notifier error is passed on as it is, while the opener's errors below get a prefix naming
  // the action.
  EXPECT_EQ(notified.error(), *f.notifier().fail_with);

  f.opener().fail_with = "No such file or directory";
  auto revealed = f.invoke("reveal_download", {{"path", "/home/u/Downloads/gone.zip"}});
  ASSERT_FALSE(revealed.ok());
  EXPECT_EQ(revealed.error(), "Failed to reveal file: No such file or directory");
  auto opened = f.invoke("open_download", {{"path", "/home/u/Downloads/gone.zip"}});
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "Failed to open file: No such file or directory");
}

TEST(NotificationCommands, FilePathsReachTheOpenerUnchanged) {
  FakeApp f;
  ASSERT_TRUE(f.invoke("reveal_download", {{"path", "~/Downloads/a b.pdf"}}).ok());
  ASSERT_TRUE(f.invoke("open_download", {{"path", "/tmp/x;rm -rf y.txt"}}).ok());
  // The tilde is not expanded, and the semicolon in the next path is plain text, not a shell
  // separator.
  EXPECT_EQ(f.opener().revealed_paths, std::vector<std::filesystem::path>{"~/Downloads/a b.pdf"});
  EXPECT_EQ(f.opener().opened_paths, std::vector<std::filesystem::path>{"/tmp/x;rm -rf y.txt"});

  auto missing = f.invoke("open_download");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(),
            "invalid args `path` for command `open_download`: command open_download missing required key path");
  auto no_title = f.invoke("show_notification", {{"body", "b"}});
  ASSERT_FALSE(no_title.ok());
  // The request without a title was refused before it reached the notifier.
  EXPECT_TRUE(f.notifier().shown.empty());
}

TEST(NotificationCommands, PermissionIsAlwaysGranted) {
  FakeApp f;
  // The permission answer does not depend on whether the notifier works.
  f.notifier().fail_with = "notifications are off";
  for (int i = 0; i < 2; ++i) {
    auto r = f.invoke("request_notification_permission");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, "granted");
  }
}

}  // namespace
}  // namespace orvi
