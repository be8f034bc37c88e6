#include "browser/site_cache/script_watch.h"

#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/task_runner.h"
#include "browser/browser_state.h"
#include "browser/site_cache/reapply_scripts.h"
#include "browser/site_cache/store.h"

namespace orvi {
namespace {

std::vector<std::string> cached_hosts(App& app) {
  std::vector<std::string> hosts;
  for (const auto& domain : load_state(app).cached_css_domains) {
    // Only a key can stand as a host in the engine's address patterns: an
    // entry that is none (a state edited by hand) is left out.
    if (site_domain_key(domain) == domain) hosts.push_back(domain);
  }
  return hosts;
}

void tell(App& app, std::vector<std::string> hosts) {
  app.shell.set_site_script({{std::string(REAPPLY_WORLD), cached_scripts_watch_script()}, std::move(hosts)});
}

}  // namespace

void CachedSitesWatch::before_first_tab(App& app) {
  if (started_) return;
  started_ = true;
  // A refresh counted before this one and told later is dropped.
  const std::uint64_t refresh = ++refreshes_->counted;
  refreshes_->told = refresh;
  tell(app, cached_hosts(app));
}

void CachedSitesWatch::refresh(App& app) {
  // Counted before the state is read: a refresh counted later read a list at
  // least as new, and one that reaches the main thread after it is dropped.
  const std::uint64_t refresh = ++refreshes_->counted;
  app.tasks.spawn([refreshes = refreshes_, &app, refresh] {
    app.shell.post_to_main([refreshes, &app, refresh, hosts = cached_hosts(app)]() mutable {
      if (refresh < refreshes->told) return;
      refreshes->told = refresh;
      tell(app, std::move(hosts));
    });
  });
}

}  // namespace orvi
