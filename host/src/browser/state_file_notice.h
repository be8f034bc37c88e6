#pragma once

#include <filesystem>
#include <string>

namespace orvi {

struct App;

// Tells the user, in a desktop notification, that browser_state.json could
// not be read at start and where what it held is kept, so that bookmarks and
// history that seem gone can be found. Once a start, before anything writes
// the file; nothing when the file reads.
void tell_of_unreadable_state_file(App& app);

// Tells the user, in a desktop notification and on the error stream, that a
// change could not be written to browser_state.json and why: what the
// browser shows is then not what the next start finds. Any thread.
void tell_of_unsaved_change(App& app, const std::filesystem::path& file, const std::string& reason);

}  // namespace orvi
