/*
 * Checks which bus addresses name a socket that lies directly in the root folder, and that its
 * path comes back in plain form.
 */
#include "app/root_folder_bus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvi {
namespace {

// Paths are decoded and tidied before the folder is judged, so `/%62us`, `//./bus` and
// `/tmp/../bus` all give `/bus`. In a list parted by semicolons, an entry that does not fit is
// passed over for a later one.
TEST(RootFolderBus, OnlyASocketDirectlyInTheRootFolderIsNamed) {
  const struct {
    const char* address;
    std::optional<std::string> socket;
  } cases[] = {
      {"unix:path=/bus", "/bus"},
      {"unix:path=/no-bus,guid=0123456789abcdef", "/no-bus"},
      {"unix:guid=0123,path=//./bus", "/bus"},
      {"unix:path=/%62us", "/bus"},
      {"unix:abstract=/tmp/dbus-x;unix:path=/bus", "/bus"},
      {"unix:path=/run/user/0/bus", std::nullopt},
      {"unix:path=/tmp/../bus", "/bus"},
      {"unix:path=bus", std::nullopt},
      {"unix:path=/", std::nullopt},
      {"unix:abstract=/bus", std::nullopt},
      {"unix:tmpdir=/", std::nullopt},
      {"tcp:host=localhost,port=1234", std::nullopt},
      {"", std::nullopt},
      {"garbage", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(bus_socket_in_root_folder(c.address), c.socket) << c.address;
}

}  // namespace
}  // namespace orvi
