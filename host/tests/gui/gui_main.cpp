// Every GUI test process starts with fresh per-user folders and a session bus
// of its own. WebKit and GLib read the folders once, so they are pointed at a
// new temporary folder before any GLib call.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "session_bus.h"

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
  // A bus of the process's own, with no service activation: a desktop portal
  // or accessibility service the machine may have installed is never started,
  // and asking for one fails at once instead of after the bus's time-out.
  (void)orvi::test::private_session_bus();

  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return result;
}
