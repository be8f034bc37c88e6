#pragma once

// Removing a cached site: its files, its entries in the browser state, and
// the re-applied style element of the active tab when that tab shows it.

#include <string_view>

#include "browser/browser_state.h"
#include "common/result.h"

namespace orvi {

struct App;

// Takes the re-applied cached style element out of a page.
inline constexpr std::string_view CACHED_CSS_REMOVE_SCRIPT = "document.getElementById('orvi-cached-css')?.remove();";

// Main thread. `domain` is a host name or a domain key. Fails with "Invalid
// domain", the css_cache folder's error text, or the system's text when the
// css_cache copy cannot be deleted (and then nothing has changed); once that
// copy is gone it succeeds, whatever becomes of the site folder. Answers the
// state as saved.
Result<BrowserState> remove_cached_css(App& app, std::string_view domain);

}  // namespace orvi
