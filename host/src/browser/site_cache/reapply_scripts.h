#pragma once

// The scripts that put a site's cache back into a page of it. Cached texts
// and addresses enter them only as JSON values.
//
// They run in a script world of the browser's own: they act on the page's
// document (a script element they add runs as the page's own), while the
// page's scripts can neither see nor change them. A value too large to hand
// over in one turn of the main loop goes to that world in pieces first, each
// its own script, and the last script reads it from there.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"

namespace orvi {

inline constexpr std::string_view REAPPLY_WORLD = "orviSiteCache";

// How much of a value one script carries at most (a little more once written
// as a string literal). Handing a script to a page costs the main thread in
// proportion to its length.
inline constexpr std::size_t REAPPLY_PIECE_BYTES = 16 * 1024;

// The script that runs, from the start of each document of a cached site, in
// REAPPLY_WORLD, the cached copy of each of the page's scripts that fails to
// load, in its place, and notes how the page's own scripts loaded for the
// restore after the load (host/assets/cached_scripts_watch.js). `cached`:
// the site's [address, code] pairs; a document uses those of its own origin.
std::string cached_scripts_watch_script(const Json& cached);

// CACHED_CSS_INJECT_SCRIPT with the CSS as a JSON string: sets the text of
// the page's one style element "orvi-cached-css", which it appends to the
// head first when there is none.
std::string cached_css_inject_script(std::string_view css);

// The scripts, in order, that set the cached CSS (CACHED_CSS_INJECT_SCRIPT),
// give images that did not load their cached data addresses
// (CACHED_IMAGES_RESTORE_SCRIPT, with an object from image address to data
// address), and run cached scripts where the page's own copies did not run
// (CACHED_SCRIPTS_RESTORE_SCRIPT, with an array of [address, code] pairs).
// One script when the value fits `piece_bytes`; else the value's pieces,
// then the script that reads them.
std::vector<std::string> cached_css_inject_scripts(std::string_view css, std::size_t piece_bytes);
std::vector<std::string> cached_images_restore_scripts(const Json& cache, std::size_t piece_bytes);
std::vector<std::string> cached_scripts_restore_scripts(const Json& cached, std::size_t piece_bytes);

}  // namespace orvi
