/*
 * Adds up what a site's folder holds and keeps the browser state's two records of cached sites,
 * the ordered list and the totals by key, in step. Recording and forgetting each change both
 * records within one state update.
 */
#include "browser/site_cache/site_summary.h"

#include <algorithm>

#include "browser/site_cache/store.h"

namespace orvi {

CachedSiteSummary summarize_site(const std::filesystem::path& site_folder, const CssIndex& css,
                                 const ScriptIndex& scripts, const AssetIndex& assets) {
  CachedSiteSummary summary;
  summary.css_count = css.size();
  summary.js_count = scripts.size();
  summary.asset_count = assets.size();
  // The style sheets share this one file, so it is counted once and not per index entry, unlike
  // the scripts and assets below.
  summary.total_bytes = stored_file_size(site_folder / STYLES_FILE);
  for (const auto& entry : scripts) summary.total_bytes += stored_file_size(site_folder / SCRIPTS_FOLDER / entry.file);
  for (const auto& entry : assets) summary.total_bytes += stored_file_size(site_folder / ASSETS_FOLDER / entry.file);
  return summary;
}

BrowserState record_cached_site(App& app, const std::string& key, const CachedSiteSummary& summary) {
  return update_state(app, [&](BrowserState& state) {
    auto& domains = state.cached_css_domains;
    // A site cached again keeps its place in the list, while its old totals are replaced, not
    // added to.
    if (std::find(domains.begin(), domains.end(), key) == domains.end()) domains.insert(domains.begin(), key);
    state.cached_sites.insert_or_assign(key, summary);
  });
}

BrowserState forget_cached_site(App& app, const std::string& key) {
  return update_state(app, [&](BrowserState& state) {
    std::erase(state.cached_css_domains, key);
    state.cached_sites.erase(key);
  });
}

}  // namespace orvi
