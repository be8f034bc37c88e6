/*
 * Exercises replacing a file's whole content through a temporary file, and clearing out
 * temporaries left behind by earlier writes. The tests work on real files in a fresh folder and
 * look at the result from outside: content, permission bits, owner, inode and the names left in
 * the folder. That last listing is how a forgotten temporary shows up, after successful and failed
 * writes alike. Links are followed to the file they end at, and both operations act in that file's
 * folder.
 */
#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/files.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace orvi {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits. A
// file that cannot be read gives 0, which matches no mode expected here.
mode_t mode_of(const fs::path& file) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// Sorted because a directory iterator promises no order, while the tests compare whole lists.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets the process's file-creation mask for one test.
class Umask {
 public:
  // umask() returns the mask it replaces, so the old one is at hand for the destructor. The mask
  // belongs to the whole process, hence the restore even when an ASSERT leaves the test early.
  explicit Umask(mode_t mask) : old_(umask(mask)) {}
  ~Umask() { umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

TEST(ReplaceFileContents, ANewFileGetsWhatTheMaskGives) {
  const Umask mask(027);
  TempDir dir;
  const auto file = dir.path() / "state.json";
  ASSERT_TRUE(replace_file_contents(file, "new").ok());
  EXPECT_EQ(read_file(file), "new");
  // 0666 without the bits of 027 leaves 0640; the 0600 that mkstemp gives a temporary would fail
  // here.
  EXPECT_EQ(mode_of(file), 0640u);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"state.json"});
}

TEST(ReplaceFileContents, AFileKeepsThePermissionBitsTheUserGaveIt) {
  const Umask mask(022);
  // Under mask 022 a new file would get 0644. None of these modes equals that, and 0660 and 0666
  // hold bits the mask would strip, so the old file's bits must be applied regardless of the mask.
  for (const mode_t mode : {0600u, 0640u, 0604u, 0660u, 0666u}) {
    TempDir dir;
    const auto file = dir.path() / "state.json";
    write_file(file, "old");
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
    ASSERT_TRUE(replace_file_contents(file, "new").ok()) << std::oct << mode;
    EXPECT_EQ(read_file(file), "new");
    EXPECT_EQ(mode_of(file), mode) << std::oct << mode;
  }
}

TEST(ReplaceFileContents, ALinkStaysALinkAndItsTargetGetsTheContent) {
  struct Case {
    std::string name;
    fs::path link_target;  // as the link holds it; relative to the link's folder
    fs::path real_file;    // relative to the test folder
  };
  const std::vector<Case> cases = {
      {"relative", "../elsewhere/state.json", "elsewhere/state.json"},
      {"absolute", "", "elsewhere/state.json"},  // filled in below
      {"chain of two", "second-link", "elsewhere/state.json"},
      {"pointing at nothing yet", "../elsewhere/new.json", "elsewhere/new.json"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto profile = dir.path() / "profile";
    const auto real = dir.path() / c.real_file;
    fs::create_directories(profile);
    fs::create_directories(real.parent_path());
    if (c.name != "pointing at nothing yet") {
      write_file(real, "old");
      ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    }
    const auto link = profile / "state.json";
    // The absolute target depends on the temporary folder's name, so it is known only here and not
    // in the table.
    if (c.name == "absolute") {
      fs::create_symlink(real, link);
    } else if (c.name == "chain of two") {
      fs::create_symlink("../elsewhere/state.json", profile / "second-link");
      fs::create_symlink(c.link_target, link);
    } else {
      fs::create_symlink(c.link_target, link);
    }

    ASSERT_TRUE(replace_file_contents(link, "new").ok()) << c.name;
    EXPECT_TRUE(fs::is_symlink(link)) << c.name;
    EXPECT_EQ(read_file(real), "new") << c.name;
    EXPECT_EQ(read_file(link), "new") << c.name;
    if (c.name != "pointing at nothing yet") {
      EXPECT_EQ(mode_of(real), 0600u) << c.name;
    }
    // A temporary would be made beside the real file, not beside the link, so this is the folder
    // to look in.
    EXPECT_EQ(names_in(real.parent_path()), std::vector<std::string>{real.filename().string()}) << c.name;
  }
}

TEST(ReplaceFileContents, AFileKeepsItsOwnerWhereTheProcessMayGiveIt) {
  TempDir dir;
  const auto file = dir.path() / "state.json";
  write_file(file, "old");
  // Only a superuser may give a file away. Run as anyone else, the test still checks that the
  // owner and group stay those of the process's own file.
  if (geteuid() == 0) {
    // Another user's file, as a superuser would write it for them.
    ASSERT_EQ(chown(file.c_str(), 4321, 4321), 0);
  }
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  ASSERT_TRUE(replace_file_contents(file, "new").ok());
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written in place
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

TEST(ReplaceFileContents, AReadOnlyFileKeepsItsContent) {
  TempDir dir;
  const auto file = dir.path() / "state.json";
  write_file(file, "old");
  ASSERT_EQ(chmod(file.c_str(), 0400), 0);
  // Permission bits do not stop a superuser, so the body has to run without those rights. It
  // reports by returning text, with an empty string for success.
  const auto failure = test::as_unprivileged_user(dir.path(), [&]() -> std::string {
    if (replace_file_contents(file, "new").ok()) return "a read-only file was replaced";
    if (read_file(file) != "old") return "the content changed to " + read_file(file);
    if (names_in(dir.path()) != std::vector<std::string>{"state.json"}) return "a temporary file was left";
    return "";
  });
  EXPECT_EQ(failure, "");
}

TEST(ReplaceFileContents, FailuresLeaveTheOldFileAndNoTemporary) {
  TempDir dir;
  // A folder standing where the file belongs.
  fs::create_directories(dir.path() / "state.json");
  // A folder cannot be replaced by a regular file, so the final step has to fail and the temporary
  // has to be cleaned up.
  EXPECT_FALSE(replace_file_contents(dir.path() / "state.json", "new").ok());
  EXPECT_TRUE(fs::is_directory(dir.path() / "state.json"));
  // No folder for the file at all.
  EXPECT_FALSE(replace_file_contents(dir.path() / "missing" / "state.json", "new").ok());
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"state.json"});
  // A loop of links.
  fs::create_symlink("b", dir.path() / "a");
  // Resolving a leads to b and back to a, so following the links must end in an error and not run
  // on.
  fs::create_symlink("a", dir.path() / "b");
  EXPECT_FALSE(replace_file_contents(dir.path() / "a", "new").ok());
}

TEST(RemoveStaleTemporaries, RemovesOnlyTheTemporariesOfThatFile) {
  TempDir dir;
  const auto elsewhere = dir.path() / "elsewhere";
  fs::create_directories(elsewhere);
  for (const char* name :
       {"state.json", "state.json.tmp-a1B2c3", "state.json.tmp-zzzzzz", "state.json.tmp-toolong", "state.json.tmp-",
        "state.json.backup", "other.json.tmp-a1B2c3", "state.json.unreadable-1"}) {
    write_file(elsewhere / name, "x");
  }
  // The suffix "folder" has six characters like a real temporary's, so the name matches and only
  // its being a folder keeps it. The suffix "toolong" has seven and is kept for its length.
  fs::create_directories(elsewhere / "state.json.tmp-folder");
  // Reached through a link, as a user may keep the file elsewhere.
  fs::create_symlink(elsewhere / "state.json", dir.path() / "state.json");
  write_file(dir.path() / "state.json.tmp-q1w2e3", "beside the link, not ours");

  remove_stale_temporaries(dir.path() / "state.json");
  EXPECT_EQ(names_in(elsewhere),
            (std::vector<std::string>{"other.json.tmp-a1B2c3", "state.json", "state.json.backup", "state.json.tmp-",
                                      "state.json.tmp-folder", "state.json.tmp-toolong", "state.json.unreadable-1"}));
  EXPECT_TRUE(fs::exists(dir.path() / "state.json.tmp-q1w2e3"));
}

}  // namespace
}  // namespace orvi
