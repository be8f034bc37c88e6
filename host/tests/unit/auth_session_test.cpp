/*
 * Tests how the signed-in session is stored, read back, shown to the chrome and removed at
 * sign-out. A fake app supplies the data folder, the shell and the command calls, and the tests
 * compare the file auth_session.json with what the code returns. Reading is strict, giving a whole
 * record or nothing. Saving replaces the file with one only its owner can read, and the reply to
 * the chrome blanks the tokens and the cookie. Sign-out has to clear both the tabs' cookies and
 * the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "auth/session.h"
#include "auth/session_file.h"
#include "browser/active_tab.h"
#include "support/fake_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using test::FakeApp;
using test::read_file;
using test::write_file;

// Every member is filled in, so one that is dropped or swapped on the way to the file and back
// breaks the comparison. The accented letter in the access token checks that text beyond ASCII
// survives.
StoredAuthSession full_session() {
  StoredAuthSession s;
  s.server_url = "https://cloud.invalid";
  s.user = {42, "alice", "Alice", "member", "https://cloud.invalid/a.png"};
  s.access_token = "acc\u00e9ss";
  s.refresh_token = "refresh";
  s.expires_at_timestamp = 1700003600;
  s.session_cookie = "c00k1e";
  s.theme = "dracula";
  return s;
}

mode_t mode_of(const std::filesystem::path& file) {
  struct stat status {};
  // EXPECT and not ASSERT, since an ASSERT can leave only a function that returns void.
  EXPECT_EQ(stat(file.c_str(), &status), 0) << file;
  return status.st_mode & 07777;
}

TEST(StoredSession, TheFileReadsStrictlyAsOneRecordOrNone) {
  StoredAuthSession minimal;
  minimal.server_url = "s";
  // A user given as {} reads as a default user, so this copy needs no change.
  StoredAuthSession empty_user = minimal;
  StoredAuthSession arrays = minimal;
  arrays.user = {7, "bob", std::nullopt, std::nullopt, std::nullopt};
  arrays.access_token = "t";

  struct Case {
    std::string text;
    std::optional<StoredAuthSession> session;
  };
  // A record may be an object or an array holding the members in file order. In the array form
  // five elements are enough and seven are the full record, while four are refused even when the
  // fourth is null. A user array works with two of its five members and is refused with six. The
  // id must be a whole number that fits a signed 64-bit integer: 4.0 is refused for its form, and
  // 9223372036854775808 is one past the largest value.
  const std::vector<Case> cases = {
      {to_json(full_session()).dump(2), full_session()},
      // Another order, unknown keys and surrounding blanks change nothing.
      {R"( {"theme":"dracula","x":1,"user":{"role":"member","avatar_url":"https://cloud.invalid/a.png","id":42,
           "username":"alice","display_name":"Alice","y":[1]},"session_cookie":"c00k1e","access_token":"accéss",
           "refresh_token":"refresh","expires_at_timestamp":1700003600,"z":2,"server_url":"https://cloud.invalid"}
       )",
       full_session()},
      {R"({"server_url":"s","user":{}})", empty_user},
      {R"({"server_url":"s","user":[7,"bob"],"access_token":"t"})", arrays},
      {R"(["s",[7,"bob"],"t",null,null])", arrays},
      {R"(["s",{"id":7,"username":"bob"},"t",null,null,null,null])", arrays},
      // Unreadable: no user, a null user, a user not given whole, wrong types.
      {R"({"server_url":"s"})", std::nullopt},
      {R"({"server_url":"s","user":null})", std::nullopt},
      {R"({"user":{}})", std::nullopt},
      {R"(["s",[7,"bob"],"t",null])", std::nullopt},
      {R"(["s",[],null,null,null,null,null,null])", std::nullopt},
      {R"({"server_url":"s","user":[1,"a",null,null,null,null]})", std::nullopt},
      {R"({"server_url":"s","user":{"username":null}})", std::nullopt},
      {R"({"server_url":"s","user":{"id":4.0}})", std::nullopt},
      {R"({"server_url":"s","user":{"id":9223372036854775808}})", std::nullopt},
      {R"({"server_url":"s","user":{},"theme":3})", std::nullopt},
      // A key twice, text after the record, a byte-order mark, not UTF-8, not JSON.
      {R"({"server_url":"s","server_url":"t","user":{}})", std::nullopt},
      {R"({"server_url":"s","user":{"id":1,"id":2}})", std::nullopt},
      {R"({"server_url":"s","user":{}} {})", std::nullopt},
      {"\xEF\xBB\xBF"
       R"({"server_url":"s","user":{}})",
       std::nullopt},
      {"{\"server_url\":\"\xff\",\"user\":{}}", std::nullopt},
      {"", std::nullopt},
  };
  FakeApp f;
  for (const auto& c : cases) {
    // Each case overwrites the same file in one app, so a load has to read the file anew and not
    // answer from an earlier one.
    write_file(f.data_dir() / "auth_session.json", c.text);
    EXPECT_EQ(load_session(f.app()), c.session) << c.text;
  }
  std::filesystem::remove(f.data_dir() / "auth_session.json");
  EXPECT_EQ(load_session(f.app()), std::nullopt);
}

TEST(StoredSession, ASaveWritesTheWholeRecordInOrderReadableByItsOwnerAlone) {
  FakeApp f;
  const auto file = f.data_dir() / "auth_session.json";
  // An older file that others could read is replaced by one they cannot.
  write_file(file, R"({"server_url":"old","user":{},"extra":true})");
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  // With a mask of 0 nothing is stripped from the mode a file is created with, so the 0600 seen
  // below has to come from the save itself. The mask is put back before the first ASSERT, which
  // could otherwise leave it changed for later tests.
  const mode_t before = umask(0);
  StoredAuthSession session = full_session();
  // Absent members must still appear in the file, written as null, so the record always has the
  // same keys in the same order.
  session.user.display_name.reset();
  session.refresh_token.reset();
  const auto saved = save_session(f.app(), session);
  umask(before);
  ASSERT_TRUE(saved.ok()) << saved.error();

  EXPECT_EQ(read_file(file), R"({
  "server_url": "https://cloud.invalid",
  "user": {
    "id": 42,
    "username": "alice",
    "display_name": null,
    "role": "member",
    "avatar_url": "https://cloud.invalid/a.png"
  },
  "access_token": "accéss",
  "refresh_token": null,
  "expires_at_timestamp": 1700003600,
  "session_cookie": "c00k1e",
  "theme": "dracula"
})");
  // The old file had 0644. Its bits are not carried over here, unlike those of the browser state
  // file.
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(load_session(f.app()), session);
  // Nothing but the file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.data_dir()), {}), 1);
}

TEST(StoredSession, ASaveThroughALinkReplacesTheFileItPointsTo) {
  FakeApp f;
  const auto target = f.data_dir() / "elsewhere" / "session.json";
  write_file(target, "{}");
  // The relative target is resolved from the link's own folder, the data folder.
  std::filesystem::create_symlink("elsewhere/session.json", f.data_dir() / "auth_session.json");
  ASSERT_TRUE(save_session(f.app(), full_session()).ok());
  EXPECT_TRUE(std::filesystem::is_symlink(f.data_dir() / "auth_session.json"));
  EXPECT_EQ(load_session(f.app()), full_session());
  // The mode is checked on the target, since the restriction matters on the file that holds the
  // tokens.
  EXPECT_EQ(mode_of(target), 0600u);
}

TEST(StoredSession, SaveFailuresAreTheSystemsTextsAndLeaveTheFileAlone) {
  FakeApp f;
  f.paths().fail_with = "no data folder here";
  // The text from the path lookup comes through unchanged, with nothing put in front of it.
  EXPECT_EQ(save_session(f.app(), full_session()).error(), "no data folder here");
  f.paths().fail_with.reset();

  std::filesystem::create_directories(f.data_dir() / "auth_session.json");
  // Error 21 is EISDIR on Linux: a file cannot be renamed over a folder.
  EXPECT_EQ(save_session(f.app(), full_session()).error(), "Is a directory (os error 21)");
  // The one entry is the folder itself, so the failed save has removed its temporary.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.data_dir()), {}), 1);
}

TEST(StoredSession, TheChromeGetsTheSessionWithoutItsSecrets) {
  FakeApp f;
  EXPECT_EQ(f.invoke("get_auth_session")->dump(), "null");
  ASSERT_TRUE(save_session(f.app(), full_session()).ok());
  // The secret members stay in the reply as null and are not left out, so the chrome sees the same
  // keys as in the file.
  EXPECT_EQ(f.invoke("get_auth_session")->dump(),
            R"({"server_url":"https://cloud.invalid","user":{"id":42,"username":"alice","display_name":"Alice",)"
            R"("role":"member","avatar_url":"https://cloud.invalid/a.png"},"access_token":null,"refresh_token":null,)"
            R"("expires_at_timestamp":1700003600,"session_cookie":null,"theme":"dracula"})");
}

// Whichever tab is active (here the new-tab page, which has no web view),
// the session cookie goes from every tab and the session file with it.
TEST(StoredSession, SignOutDeletesTheSessionCookieOfEveryTabAndTheFile) {
  FakeApp f;
  EXPECT_EQ(f.invoke("logout_auth")->dump(), "null");  // nothing stored, no tab

  ASSERT_TRUE(save_session(f.app(), full_session()).ok());
  f.open_tab_view("browser-tab-tab-1", "https://cloud.invalid/");
  f.open_tab_view("browser-tab-tab-2", "https://cloud.invalid/");
  const shell::Cookie session_cookie{"session", "c00k1e", "cloud.invalid", "/", true, true};
  // Differs from the session cookie by name on the same domain and path, so a sign-out that clears
  // all cookies of the site would be caught.
  const shell::Cookie other{"theme", "dark", "cloud.invalid", "/", false, false};
  for (const char* label : {"browser-tab-tab-1", "browser-tab-tab-2"}) {
    ASSERT_TRUE(f.shell().set_cookie(label, session_cookie).ok());
    ASSERT_TRUE(f.shell().set_cookie(label, other).ok());
  }
  set_active_tab_id(f.app(), "tab-3");
  EXPECT_EQ(f.invoke("logout_auth")->dump(), "null");
  // Carries out the work that was posted to the shell; the cookies are looked at only after it has
  // run.
  f.shell().run_posted();
  for (const char* label : {"browser-tab-tab-1", "browser-tab-tab-2"}) {
    EXPECT_EQ(f.shell().webview(label).cookies, std::vector<shell::Cookie>{other}) << label;
  }
  EXPECT_FALSE(std::filesystem::exists(f.data_dir() / "auth_session.json"));
  EXPECT_EQ(f.invoke("get_auth_session")->dump(), "null");
}

TEST(StoredSession, ASignOutThatCannotRemoveTheFileSaysWhy) {
  FakeApp f;
  // Writing a file below that name makes auth_session.json a folder with something in it, which
  // cannot be removed as a file.
  write_file(f.data_dir() / "auth_session.json" / "inside", "x");
  auto answer = f.invoke("logout_auth");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "Is a directory (os error 21)");
}

}  // namespace
}  // namespace orvi
