#pragma once

// The scripts that put a site's cache back into a page of it. Cached texts
// and addresses enter them only as JSON values.

#include <string>
#include <string_view>

#include "common/json.h"

namespace orvi {

// CACHED_CSS_INJECT_SCRIPT: sets the text of the page's one style element
// "orvi-cached-css", which it appends to the head first when there is none.
std::string cached_css_inject_script(std::string_view css);

// CACHED_IMAGES_RESTORE_SCRIPT with `cache`, an object from image address to
// data address.
std::string cached_images_restore_script(const Json& cache);

// CACHED_SCRIPTS_RESTORE_SCRIPT with `cached`, an array of [address, code]
// pairs.
std::string cached_scripts_restore_script(const Json& cached);

}  // namespace orvi
