#include "browser/ad_blocker.h"

#include "app/app.h"
#include "browser/browser_state.h"
#include "browser/events.h"
#include "browser/runtime.h"
#include "common/text.h"

namespace orvi {

bool is_ad_block_host(std::string_view host) {
  const std::string lower = ascii_lowercase(host);
  std::string_view name = lower;
  // A final dot names the same host, written out in full.
  if (name.ends_with('.')) name.remove_suffix(1);
  for (auto domain : AD_BLOCK_DOMAINS) {
    if (name == domain) return true;
    if (name.size() > domain.size() && name.ends_with(domain) && name[name.size() - domain.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

bool block_navigation(App& app, const std::string& tab_id, const Url& url) {
  // The host first: the switch costs a read of the state file, and most
  // navigations could never be blocked.
  if (!url.host || !is_ad_block_host(*url.host)) return false;
  if (!load_state(app).adblock_enabled) return false;
  std::uint64_t count = 0;
  {
    std::lock_guard lock(app.browser.blocked_mutex);
    count = ++app.browser.blocked_counts[tab_id];
  }
  emit_browser_event(app, "browser-blocked-count", Json{{"count", count}, {"tabId", tab_id}});
  return true;
}

}  // namespace orvi
