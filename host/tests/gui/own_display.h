#pragma once

namespace orvi::test {

// Gives this process an X server of its own (Xvfb) for tests that send real
// input: on a display shared with the tests running beside them, their
// windows overlap and take each other's clicks and keys. Call it before GTK
// opens its display; the first call starts the server, which ends with the
// process. Does nothing once GTK has a display.
void use_own_display();

}  // namespace orvi::test
