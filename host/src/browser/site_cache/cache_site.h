#pragma once

// Caching a site: copies the style sheets, scripts, images, icons and fonts of
// the page's site into its site folder, records the site's totals in the
// browser state and re-applies the cache to the active tab when it shows the
// site.

#include <string_view>

#include "browser/browser_state.h"
#include "common/result.h"

namespace orvi {

struct App;

// Worker threads only: it waits on the network, and on the main thread for
// the active tab's cookies and page. Answers the state as saved, or one error
// text.
Result<BrowserState> cache_page_css(App& app, std::string_view url);

}  // namespace orvi
