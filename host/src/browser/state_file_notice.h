#pragma once

namespace orvi {

struct App;

// Tells the user, in a desktop notification, that browser_state.json could
// not be read at start and where what it held is kept, so that bookmarks and
// history that seem gone can be found. Once a start, before anything writes
// the file; nothing when the file reads.
void tell_of_unreadable_state_file(App& app);

}  // namespace orvi
