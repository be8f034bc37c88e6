#pragma once

// Caching a site: copies the style sheets, scripts, images, icons and fonts of
// the page's site into its site folder, records the site's totals in the
// browser state and re-applies the cache to the active tab when it shows the
// site.

#include <chrono>
#include <functional>
#include <string_view>

#include "browser/browser_state.h"
#include "browser/site_cache/site_fetch.h"
#include "common/result.h"
#include "net/address_kind.h"

namespace orvi {

struct App;

struct CacheRunOptions {
  std::chrono::milliseconds request_deadline = SITE_REQUEST_DEADLINE;
  std::chrono::milliseconds run_deadline = SITE_RUN_DEADLINE;
  // The kind of address the page's host stands for; the host name is
  // resolved when this is empty.
  std::function<AddressKind(std::string_view host)> page_address_kind;
};

// Worker threads only: it waits on the network, and on the main thread for
// the active tab's cookies and page. Answers the state as saved, or one error
// text. A second run for a site while one runs answers at once that one is
// running; a run whose deadline passes stops fetching and fails.
Result<BrowserState> cache_page_css(App& app, std::string_view url, const CacheRunOptions& options = {});

}  // namespace orvi
