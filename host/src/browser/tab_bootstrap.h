#pragma once

#include <string>
#include <string_view>

namespace orvi {

// TAB_BOOTSTRAP_SCRIPT: the first initialization script of every tab web view
// (host/assets/tab_bootstrap.js), run in the page's own world. Read once; the
// same text afterwards.
const std::string& tab_bootstrap_script();

// The script that forwards the browser's shortcut keys, run at the start of
// every document of a tab web view (host/assets/shortcut_keys.js) in the
// browser's own script world, HIGHLIGHTS_WORLD, before the highlighter's
// loader. Shortcuts travel only through that world's channel: a page's own
// scripts can neither post one nor have their synthetic key events
// forwarded. Read once; the same text afterwards.
const std::string& shortcut_keys_script();

}  // namespace orvi
