// Started as root on a session bus whose socket lies in the root folder, the
// browser must not let the web engine's sandbox leave /.flatpak-info there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "browser_process.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace orvi {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* FLATPAK_INFO = "/.flatpak-info";

// Whether the engine has started a sandboxed process: each leaves its
// instance file below the runtime folder.
bool sandbox_started(const fs::path& runtime) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(runtime / ".flatpak", ignored)) {
    if (entry.path().filename() == "bwrapinfo.json") return true;
  }
  return false;
}

TEST(RootFolderBus, RunAsRootTheBrowserLeavesNoFileInTheRootFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "only a process running as root can write in the root folder";
  ASSERT_FALSE(fs::exists(FLATPAK_INFO));
  const test::TempDir home;
  const auto socket = "/orvi-test-no-bus-" + std::to_string(getpid());
  test::BrowserProcess browser({{"XDG_DATA_HOME", (home.path() / "data").string()},
                                {"XDG_CACHE_HOME", (home.path() / "cache").string()},
                                {"XDG_CONFIG_HOME", (home.path() / "config").string()},
                                {"XDG_RUNTIME_DIR", home.path().string()},
                                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket}},
                               home.path() / "browser.err");

  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!sandbox_started(home.path()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(sandbox_started(home.path())) << test::read_file(home.path() / "browser.err");
  // The bus proxy comes up beside the first sandboxed process.
  std::this_thread::sleep_for(3s);
  const bool left_behind = fs::exists(FLATPAK_INFO);
  // A failure must not spoil the machine for the tests after it.
  if (left_behind) fs::remove(FLATPAK_INFO);
  EXPECT_FALSE(left_behind);
  EXPECT_TRUE(browser.running()) << test::read_file(home.path() / "browser.err");
  EXPECT_NE(test::read_file(home.path() / "browser.err").find("Not using the session bus at " + socket),
            std::string::npos);
}

}  // namespace
}  // namespace orvi
