#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// The socket of a session bus address (entries split by ';', as D-Bus
// writes them) that lies directly in the root folder, such as
// "unix:path=/bus"; none when no entry names one.
std::optional<std::string> bus_socket_in_root_folder(std::string_view address);

// The web engine's sandbox binds the folder of the session bus's socket into
// the sandbox of its bus proxy and then makes a mount point for its own
// "/.flatpak-info" there. For a socket in the root folder that folder is the
// real one, and a process running as root leaves an empty, read-only
// /.flatpak-info behind, after which GTK and the engine on the machine act as
// if inside a Flatpak. Run as root with such an address, the browser leaves
// the bus alone (saying so on the standard error stream) and runs as on a
// machine without one. Call it first, while the process has one thread.
void leave_root_folder_bus_when_root();

}  // namespace orvi
