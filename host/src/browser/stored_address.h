#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "browser/browser_state.h"

namespace orvi {

// The longest address, in bytes, that browser_state.json keeps. A page can
// make its address megabytes long, the history and the saved tabs each hold
// a copy of it, and every change of the record rewrites the whole file. The
// host meets addresses in their encoded form, which is ASCII: the bound is
// also their length in characters.
inline constexpr std::size_t STORED_ADDRESS_MAX_BYTES = 65536;

// Short enough for the state file to keep.
bool fits_state_file(std::string_view url);

// An address that goes into the history and becomes the last address when a
// page shows it: neither noise nor too long to keep.
bool is_kept_in_history(std::string_view url);

// An address as a download record keeps it: as it is when it fits the state
// file, else cut to its scheme and a note of how long it was, such as
// "data:… (cut from 1048600 bytes)".
std::string storable_address(std::string_view url);

// A download record as the state file keeps it: its address, and its file
// name where that is the address, as storable_address gives them.
DownloadRecord storable_download(DownloadRecord record);

// The tabs as the state file keeps them: a tab at an address too long to
// keep becomes the chrome's new-tab page, keeping its id, pin and mute, so
// that it comes back as a new tab.
std::vector<SavedTab> storable_tabs(std::vector<SavedTab> tabs);

}  // namespace orvi
