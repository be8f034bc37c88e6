#pragma once

// Scripts the browser runs in a tab's page on the user's behalf. Each runs
// inside a function of its own and leaves no global names behind; page texts
// enter them only as JSON values.

#include <string>
#include <string_view>

namespace orvi {

// Selects and scrolls to the next match of `query` (any letter case, wrapping
// around, frames included, no dialog), backwards when asked.
std::string find_script(std::string_view query, bool backward);

// Mutes or unmutes the audio and video elements the page holds now.
std::string mute_script(bool muted);

// READER_VIEW_SCRIPT (host/assets/reader_view.js): shows or removes the
// reader overlay "orvi-reader-overlay".
const std::string& reader_view_script();

// PICTURE_IN_PICTURE_SCRIPT (host/assets/picture_in_picture.js): enters or
// leaves picture-in-picture for the page's video.
const std::string& picture_in_picture_script();

}  // namespace orvi
