#pragma once

#include <string>
#include <string_view>

namespace orvi {

// TAB_BOOTSTRAP_SCRIPT: the first initialization script of every tab web view
// (host/assets/tab_bootstrap.js), run in the page's own world. Read once; the
// same text afterwards.
const std::string& tab_bootstrap_script();

// The script world that forwards the browser's shortcut keys from every tab
// web view, and the name of its channel to the host. Shortcuts travel only
// there: a page's own scripts can neither post one nor have their synthetic
// key events forwarded.
inline constexpr std::string_view SHORTCUT_WORLD = "orviShortcuts";

// The script run in SHORTCUT_WORLD at the start of every document of a tab
// web view (host/assets/shortcut_keys.js). Read once; the same text
// afterwards.
const std::string& shortcut_keys_script();

}  // namespace orvi
