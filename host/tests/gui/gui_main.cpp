// Every GUI test process starts with fresh per-user folders: WebKit and GLib
// read them once, so they are pointed at a new temporary folder before any
// GLib call.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvi-gui-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 2;
  const std::filesystem::path root = pattern;
  for (const auto& [variable, folder] :
       {std::pair{"HOME", "home"}, std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"},
        std::pair{"XDG_CACHE_HOME", "cache"}, std::pair{"XDG_RUNTIME_DIR", "runtime"}}) {
    const auto path = root / folder;
    std::filesystem::create_directories(path);
    setenv(variable, path.c_str(), 1);
  }
  chmod((root / "runtime").c_str(), 0700);
  // No session bus unless a test starts its own. Otherwise GLib autolaunches
  // one for the display, which starts an accessibility bus with its socket in
  // this process's runtime folder; the display keeps pointing at that socket
  // after the folder is gone, and WebKit's sandbox in the next test process
  // fails to start over it.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-session-bus").string()).c_str(), 1);

  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return result;
}
