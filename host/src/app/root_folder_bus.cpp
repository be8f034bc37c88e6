/*
 * Finds a session bus socket that sits directly in the root folder and, when the process runs as
 * root, drops the bus address from the environment. The address is split at ';' into entries and
 * at ',' into pairs before any value is unescaped, so an escaped separator stays part of its
 * value.
 */
#include "app/root_folder_bus.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace orvi {
namespace {

// D-Bus escapes bytes of a value as %XX.
std::string unescaped(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Two characters must follow the percent sign: "%2Fbus" becomes "/bus", while a trailing "%2"
    // is copied as it stands.
    if (value[i] == '%' && i + 2 < value.size()) {
      const std::string hex(value.substr(i + 1, 2));
      char* end = nullptr;
      const long byte = std::strtol(hex.c_str(), &end, 16);
      // Both characters must have been used as digits; for "%zz" the percent sign is copied like
      // any other character.
      if (end == hex.c_str() + 2) {
        text.push_back(static_cast<char>(byte));
        i += 2;
        continue;
      }
    }
    text.push_back(value[i]);
  }
  return text;
}

// The value of `key` in one entry "transport:key=value,key=value".
std::optional<std::string> value_of(std::string_view entry, std::string_view key) {
  const auto colon = entry.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view pairs = entry.substr(colon + 1);
  while (!pairs.empty()) {
    const auto comma = pairs.find(',');
    const std::string_view pair = pairs.substr(0, comma);
    const auto equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == key) return unescaped(pair.substr(equals + 1));
    if (comma == std::string_view::npos) break;
    pairs.remove_prefix(comma + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> bus_socket_in_root_folder(std::string_view address) {
  while (!address.empty()) {
    const auto semicolon = address.find(';');
    const std::string_view entry = address.substr(0, semicolon);
    if (entry.starts_with("unix:")) {
      if (const auto path = value_of(entry, "path")) {
        // Works on the text alone, so links aren't followed. "/tmp/../bus" becomes "/bus" and
        // counts, "/run/bus" doesn't. has_filename() rules out "/" itself, whose parent is also
        // "/".
        const auto socket = std::filesystem::path(*path).lexically_normal();
        if (socket.is_absolute() && socket.has_filename() && socket.parent_path() == "/") return socket.string();
      }
    }
    if (semicolon == std::string_view::npos) break;
    address.remove_prefix(semicolon + 1);
  }
  return std::nullopt;
}

void leave_root_folder_bus_when_root() {
  if (geteuid() != 0) return;
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr) return;
  const auto socket = bus_socket_in_root_folder(address);
  if (!socket) return;
  std::fprintf(stderr,
               "Not using the session bus at %s: run as root, the web engine's sandbox would leave a file in the root "
               "folder beside it. Put the bus socket in a folder of its own.\n",
               socket->c_str());
  // Removes the whole variable, even when other entries name sockets elsewhere. address points
  // into the environment and must not be used after this.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace orvi
