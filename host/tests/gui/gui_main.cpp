// Every GUI test process starts with fresh per-user folders and a session bus
// of its own. WebKit and GLib read the folders once, so they are pointed at a
// new temporary folder before any GLib call.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "fixtures/user_folders.h"
#include "session_bus.h"

int main(int argc, char** argv) {
  const orvi::test::FreshUserFolders folders;
  // A bus of the process's own, with no service activation: a desktop portal
  // or accessibility service the machine may have installed is never started,
  // and asking for one fails at once instead of after the bus's time-out.
  (void)orvi::test::private_session_bus();

  testing::InitGoogleTest(&argc, argv);
  // With this file GTK and WebKit act as if inside a Flatpak: printing goes
  // through the portal, and tests fail for a reason that is not theirs.
  if (!GTEST_FLAG_GET(list_tests) && std::filesystem::exists("/.flatpak-info")) {
    std::fputs(
        "/.flatpak-info exists, so GTK and WebKit act as if inside a Flatpak and the GUI tests cannot run.\n"
        "A WebKit sandbox started as root with its session bus socket in the root folder leaves it empty.\n"
        "If no Flatpak made it, remove it (rm /.flatpak-info) and run the tests again.\n",
        stderr);
    return 1;
  }
  return RUN_ALL_TESTS();
}
