#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>
#include <thread>

#include "app/profile_lock.h"
#include "browser_process.h"
#include "config/app_context.h"
#include "shell/gtk/gtk_paths.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvi {
namespace {

using namespace std::chrono_literals;
using test::BrowserProcess;
using test::read_file;
using test::write_file;

// A temporary file a killed writer left beside the state file.
constexpr const char* STALE_TEMPORARY = "browser_state.json.tmp-Ab12Cd";

bool file_appears(const std::filesystem::path& file, bool exists, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::filesystem::exists(file) != exists) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Every entry below `folder` with its content.
std::map<std::string, std::string> contents_of(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    contents[entry.path().lexically_relative(folder).string()] = entry.is_regular_file() ? read_file(entry.path()) : "";
  }
  return contents;
}

TEST(OneBrowser, ASecondStartOnTheSessionBusHandsOverToTheRunningBrowserAndEnds) {
  // The test process's own session bus and user folders, which the browser inherits.
  const test::TempDir logs;
  const auto profile = *shell::gtk::GtkPaths().app_data_dir();
  write_file(profile / STALE_TEMPORARY, "half a copy of the state");

  BrowserProcess first({}, logs.path() / "first.err");
  // The lock is taken once the bus name is this browser's, and the profile
  // is cleaned of what a killed writer left only then.
  ASSERT_TRUE(file_appears(profile / PROFILE_LOCK_FILE, true, 120s)) << read_file(logs.path() / "first.err");
  ASSERT_TRUE(first.running());
  EXPECT_TRUE(file_appears(profile / STALE_TEMPORARY, false, 30s));

  BrowserProcess second({}, logs.path() / "second.err");
  const auto status = second.wait(60s);
  ASSERT_TRUE(status.has_value()) << "the second start still runs";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << read_file(logs.path() / "second.err");
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(first.running()) << read_file(logs.path() / "first.err");
}

TEST(OneBrowser, WithoutASessionBusASecondStartOnAProfileInUseSaysSoAndEndsTouchingNothing) {
  const test::TempDir home;
  const auto profile = home.path() / "data" / BUNDLE_IDENTIFIER;
  write_file(profile / "browser_state.json", R"({"history":["https://example.com/"]})");
  write_file(profile / STALE_TEMPORARY, "a running browser's write under way");
  // As a browser running with the profile holds it.
  auto held = ProfileLock::take(profile);
  ASSERT_TRUE(held.ok()) << held.error();
  const auto before = contents_of(profile);

  BrowserProcess second({{"XDG_DATA_HOME", (home.path() / "data").string()},
                         {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.path() / "no-bus").string()}},
                        home.path() / "second.err");
  const auto status = second.wait(60s);
  ASSERT_TRUE(status.has_value()) << "the second start still runs";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0);
  EXPECT_EQ(read_file(home.path() / "second.err"),
            "Orvi Browser is already running with the profile " + profile.string() + "\n");
  EXPECT_EQ(contents_of(profile), before);
}

}  // namespace
}  // namespace orvi
