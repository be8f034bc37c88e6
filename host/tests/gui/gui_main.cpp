// Every GUI test process starts with fresh per-user folders and a session bus
// of its own. WebKit and GLib read the folders once, so they are pointed at a
// new temporary folder before any GLib call.

#include <gtest/gtest.h>

#include "fixtures/user_folders.h"
#include "session_bus.h"

int main(int argc, char** argv) {
  const orvi::test::FreshUserFolders folders;
  // A bus of the process's own, with no service activation: a desktop portal
  // or accessibility service the machine may have installed is never started,
  // and asking for one fails at once instead of after the bus's time-out.
  (void)orvi::test::private_session_bus();

  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
