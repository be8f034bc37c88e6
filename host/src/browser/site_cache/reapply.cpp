#include "browser/site_cache/reapply.h"

#include <utility>
#include <vector>

#include "app/app.h"
#include "app/task_runner.h"
#include "browser/site_cache/capture_live.h"
#include "browser/site_cache/reapply_read.h"
#include "browser/site_cache/store.h"
#include "common/url.h"

namespace orvi {

std::uint64_t ReapplyTurns::next(const std::string& label) {
  const std::lock_guard lock(mutex_);
  return ++latest_[label];
}

bool ReapplyTurns::is_latest(const std::string& label, std::uint64_t turn) const {
  const std::lock_guard lock(mutex_);
  auto found = latest_.find(label);
  return found != latest_.end() && found->second == turn;
}

void inject_cached_css_if_present(App& app, ReapplyTurns& turns, const std::string& label, const std::string& url) {
  auto page = parse_url(url);
  if (!page || !page->host) return;
  auto key = site_domain_key(*page->host);
  if (!key) return;
  const std::uint64_t turn = turns.next(label);
  // A page load never waits for the disk: the store is read and the scripts
  // built on a worker, and the main thread only hands them to the page.
  app.tasks.spawn([&app, &turns, label, key = std::move(*key), turn] {
    std::vector<std::string> scripts = cached_site_scripts(app, key);
    if (scripts.empty()) return;
    app.shell.post_to_main([&app, &turns, label, key, turn, scripts = std::move(scripts)] {
      if (!turns.is_latest(label, turn) || !web_view_shows_site(app, label, key)) return;
      for (const auto& script : scripts) (void)app.shell.evaluate_script(label, script);
    });
  });
}

}  // namespace orvi
