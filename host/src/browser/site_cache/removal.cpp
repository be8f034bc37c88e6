#include "browser/site_cache/removal.h"

#include <optional>
#include <string>
#include <system_error>

#include "app/app.h"
#include "browser/active_tab.h"
#include "browser/data_folders.h"
#include "browser/runtime.h"
#include "browser/site_cache/site_removals.h"
#include "browser/site_cache/site_summary.h"
#include "browser/site_cache/store.h"
#include "common/atomic_file.h"
#include "common/url.h"

namespace orvi {
namespace {

// The active tab loses the style element when it shows the site; anything
// that fails here is left as it is.
void remove_from_active_tab(App& app, const std::string& key) {
  const auto label = active_webview(app);
  if (!label) return;
  auto current = app.shell.current_url(*label);
  if (!current) return;
  auto url = parse_url(*current);
  if (!url || !url->host || site_domain_key(*url->host) != key) return;
  (void)app.shell.evaluate_script(*label, CACHED_CSS_REMOVE_SCRIPT);
}

}  // namespace

Result<BrowserState> remove_cached_css(App& app, std::string_view domain) {
  const auto key = site_domain_key(domain);
  if (!key) return error("Invalid domain");
  auto css_cache = css_cache_dir(app);
  if (!css_cache) return Error{css_cache.error()};
  // Under way, a caching run of the site would write its files and list it
  // again once it ends: from here on it stores nothing.
  std::optional<std::string> failure;
  BrowserState state;
  remove_site_over_its_runs(*key, [&] {
    if (const auto copy = css_cache_copy(*css_cache, *key)) {
      std::error_code removed;
      std::filesystem::remove(*copy, removed);
      if (removed) {
        failure = os_error_text(removed.value());
        return false;
      }
    }
    // A folder only partly deleted stays so: the copy is gone, and so is the
    // site from the state, which is what the user sees.
    if (auto folder = site_folder(app, *key)) {
      std::error_code ignored;
      std::filesystem::remove_all(*folder, ignored);
    }
    state = forget_cached_site(app, *key);
    return true;
  });
  if (failure) return error(*failure);
  if (app.browser.hooks.cached_site_removed) app.browser.hooks.cached_site_removed(app, *key);
  remove_from_active_tab(app, *key);
  return state;
}

}  // namespace orvi
