// browser_state.json when the browser may not read it, when something other
// than a file is at its path, and when a change cannot be written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/setup.h"
#include "browser/browser_state.h"
#include "fixtures/app_parts.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace orvi {
namespace {

using std::filesystem::perms;

const std::string USERS_FILE =
    R"({"history":["https://docs.example/"],"bookmarks":[{"title":"Docs","url":"https://docs.example/"}]})";

// One run of the browser on the profile below `root`: it starts, the chrome
// saves a change, and it ends. Answers what the user was told.
std::vector<shell::FakeNotifier::Shown> run_once(const std::filesystem::path& root) {
  shell::FakeShell shell;
  shell::FakePaths paths(root);
  test::AppParts parts(shell, paths);
  testing::internal::CaptureStderr();
  (void)setup_application(parts.app());
  (void)update_state(parts.app(), [](BrowserState& s) { s.theme = "dark"; });
  (void)update_state_later(parts.app(), [](BrowserState& s) { s.bookmarks_bar_visible = true; });
  finish_state_writes(parts.app());
  shell.run_posted();
  (void)testing::internal::GetCapturedStderr();
  return parts.notifier().shown;
}

std::string told_text(const std::vector<shell::FakeNotifier::Shown>& told) {
  std::string text;
  for (const auto& one : told) text += "[" + one.title + ": " + one.body.value_or("") + "] ";
  return text;
}

// A file the browser may not open is the user's, likely whole: it is neither
// kept aside nor written over, however often the browser starts; each start
// says so once. So is what is at the path when it is no file at all, which
// could otherwise hold the start for ever (a FIFO).
TEST(StateFileAccess, WhatCannotBeOpenedOrIsNoFileIsLeftAloneAndToldAtEachStart) {
  struct Case {
    std::string name;
    std::function<void(const std::filesystem::path& file)> make;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a file the user may write but not read",
       [](const std::filesystem::path& file) {
         test::write_file(file, USERS_FILE);
         std::filesystem::permissions(file, perms::owner_write);
       },
       "Permission denied (os error 13)"},
      {"a FIFO", [](const std::filesystem::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
       "not a regular file"},
      {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directories(file); },
       "not a regular file"},
  };
  for (const auto& c : cases) {
    const test::TempDir root;
    const auto folder = root.path() / "app.orvi.browser";
    const auto file = folder / "browser_state.json";
    std::filesystem::create_directories(folder);
    c.make(file);
    const auto failure = test::as_unprivileged_user(root.path(), [&]() -> std::string {
      const std::string told = "Orvi Browser started with its default settings, and leaves " + file.string() +
                               " as it is (" + c.reason + "): no change is saved to it.";
      for (int start = 1; start <= 3; ++start) {
        const auto shown = run_once(root.path());
        if (shown.size() != 1 || shown[0].title != "Settings could not be read" || shown[0].body != told) {
          return "start " + std::to_string(start) + " told " + told_text(shown);
        }
        if (!test::unreadable_state_copies(folder).empty()) return "a copy was kept";
      }
      return "";
    });
    EXPECT_EQ(failure, "") << c.name;
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write);
    if (std::filesystem::is_regular_file(file)) {
      EXPECT_EQ(test::read_file(file), USERS_FILE) << c.name;
    } else {
      EXPECT_EQ(std::filesystem::is_fifo(file), c.name == "a FIFO") << c.name;
    }
  }
}

// The copy the user was first told of holds their bookmarks; copies of the
// defaults that later damaged files leave do not push it out.
TEST(StateFileAccess, TheFirstCopyOfADamagedFileSurvivesLaterCopies) {
  const test::TempDir root;
  const auto folder = root.path() / "app.orvi.browser";
  const auto file = folder / "browser_state.json";
  const std::string damaged = USERS_FILE.substr(0, USERS_FILE.size() - 3);
  test::write_file(file, damaged);
  const auto first = run_once(root.path());
  ASSERT_EQ(first.size(), 1u);
  const auto copies = test::unreadable_state_copies(folder);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_NE(first[0].body->find(copies[0].string()), std::string::npos) << *first[0].body;

  for (int start = 2; start <= 8; ++start) {
    test::write_file(file, "damaged again " + std::to_string(start));
    EXPECT_EQ(run_once(root.path()).size(), 1u) << start;
  }
  const auto kept = test::unreadable_state_copies(folder);
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[0], copies[0]);
  EXPECT_EQ(test::read_file(kept[0]), damaged);
  EXPECT_EQ(test::read_file(kept[4]), "damaged again 8");
}

// A change the file cannot take is still shown, and the user hears once a
// run, with the file and the reason, that it will not be there next time.
TEST(StateFileAccess, AChangeThatCannotBeSavedIsToldOnceARun) {
  struct Case {
    std::string name;
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& file)> make;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a link that leads into a missing folder",
       [](const std::filesystem::path& folder, const std::filesystem::path& file) {
         std::filesystem::create_symlink(folder / "gone" / "browser_state.json", file);
       },
       "No such file or directory (os error 2)"},
      {"a read-only file",
       [](const std::filesystem::path&, const std::filesystem::path& file) {
         test::write_file(file, USERS_FILE);
         std::filesystem::permissions(file, perms::owner_read);
       },
       "Permission denied (os error 13)"},
      {"a read-only folder",
       [](const std::filesystem::path& folder, const std::filesystem::path& file) {
         test::write_file(file, USERS_FILE);
         std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec);
       },
       "Permission denied (os error 13)"},
  };
  for (const auto& c : cases) {
    const test::TempDir root;
    const auto folder = root.path() / "app.orvi.browser";
    const auto file = folder / "browser_state.json";
    std::filesystem::create_directories(folder);
    c.make(folder, file);
    const auto failure = test::as_unprivileged_user(root.path(), [&]() -> std::string {
      const auto shown = run_once(root.path());
      const std::string told = "Orvi Browser could not save a change to " + file.string() + " (" + c.reason +
                               "). Changes made from now on may be gone at the next start.";
      if (shown.size() != 1 || shown[0].title != "Settings could not be saved" || shown[0].body != told) {
        return "told " + told_text(shown);
      }
      return "";
    });
    EXPECT_EQ(failure, "") << c.name;
  }
}

}  // namespace
}  // namespace orvi
