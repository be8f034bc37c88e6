#include "browser/site_cache/script_watch.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/task_runner.h"
#include "browser/browser_state.h"
#include "browser/site_cache/reapply_read.h"
#include "browser/site_cache/reapply_scripts.h"
#include "browser/site_cache/store.h"

namespace orvi {
namespace {

// One site script a cached site with cached scripts, carrying them. Blocks
// on the disk.
std::vector<shell::SiteScript> watched_sites(App& app) {
  std::vector<shell::SiteScript> site_scripts;
  std::vector<std::string> seen;
  for (const auto& domain : load_state(app).cached_css_domains) {
    // Only a key can stand as a host in the engine's address patterns: an
    // entry that is none (a state edited by hand) is left out.
    if (site_domain_key(domain) != domain || std::ranges::find(seen, domain) != seen.end()) continue;
    seen.push_back(domain);
    const Json cached = cached_script_pairs(app, domain);
    // A site without cached scripts has nothing to run in its documents.
    if (cached.empty()) continue;
    site_scripts.push_back({{std::string(REAPPLY_WORLD), cached_scripts_watch_script(cached)}, {domain}});
  }
  return site_scripts;
}

}  // namespace

void CachedSitesWatch::tell(App& app, Refreshes& refreshes, std::vector<shell::SiteScript> site_scripts) {
  refreshes.site_scripts = std::move(site_scripts);
  app.shell.set_site_scripts(REAPPLY_WORLD, refreshes.site_scripts);
}

void CachedSitesWatch::before_first_tab(App& app) {
  if (started_) return;
  started_ = true;
  // A refresh counted before this one and told later is dropped.
  refreshes_->told = ++refreshes_->counted;
  tell(app, *refreshes_, watched_sites(app));
}

void CachedSitesWatch::refresh(App& app) { refresh_from(app, refreshes_); }

void CachedSitesWatch::refresh_from(App& app, const std::shared_ptr<Refreshes>& refreshes) {
  // Counted before the state is read: a refresh counted later read a list at
  // least as new, and one that reaches the main thread after it is dropped.
  const std::uint64_t refresh = ++refreshes->counted;
  app.shell.post_to_main([refreshes, &app, refresh, site_scripts = watched_sites(app)]() mutable {
    if (refresh < refreshes->told) return;
    refreshes->told = refresh;
    tell(app, *refreshes, std::move(site_scripts));
  });
}

void CachedSitesWatch::removed(App& app, const std::string& domain_key) {
  // What refreshes under way read may still list the site: they are dropped.
  refreshes_->told = ++refreshes_->counted;
  std::vector<shell::SiteScript> kept = refreshes_->site_scripts;
  std::erase_if(kept, [&](const shell::SiteScript& site_script) {
    return std::ranges::find(site_script.hosts, domain_key) != site_script.hosts.end();
  });
  tell(app, *refreshes_, std::move(kept));
  app.tasks.spawn([&app, refreshes = refreshes_] { refresh_from(app, refreshes); });
}

}  // namespace orvi
