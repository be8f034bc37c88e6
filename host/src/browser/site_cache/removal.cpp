#include "browser/site_cache/removal.h"

#include <system_error>

#include "app/app.h"
#include "browser/active_tab.h"
#include "browser/data_folders.h"
#include "browser/runtime.h"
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
  if (const auto copy = css_cache_copy(*css_cache, *key)) {
    std::error_code failure;
    std::filesystem::remove(*copy, failure);
    if (failure) return error(os_error_text(failure.value()));
  }
  // A folder only partly deleted stays so: the copy is gone, and so is the
  // site from the state, which is what the user sees.
  if (auto folder = site_folder(app, *key)) {
    std::error_code ignored;
    std::filesystem::remove_all(*folder, ignored);
  }
  BrowserState state = forget_cached_site(app, *key);
  if (app.browser.hooks.cached_site_removed) app.browser.hooks.cached_site_removed(app, *key);
  remove_from_active_tab(app, *key);
  return state;
}

}  // namespace orvi
