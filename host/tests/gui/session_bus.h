#pragma once

#include <string>

namespace orvi::test {

// A D-Bus session bus of the test process's own: a dbus-daemon with no
// service activation, started on first use and stopped when the process ends.
// DBUS_SESSION_BUS_ADDRESS points at it from then on, so every session-bus
// user of the process (libnotify, GIO) talks to it. Call it before anything
// in the process touches the session bus.
const std::string& private_session_bus();

}  // namespace orvi::test
