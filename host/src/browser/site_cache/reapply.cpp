#include "browser/site_cache/reapply.h"

#include <memory>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/task_runner.h"
#include "browser/site_cache/reapply_scripts.h"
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

namespace {

// One re-application's scripts on their way to the page.
struct Handover {
  std::string label;
  std::string origin;
  std::uint64_t turn;
  ReapplyScripts scripts;
};

// The scripts were chosen for a page of this origin: a page of another one,
// even of the same site, is not given them.
bool web_view_shows_origin(App& app, const std::string& label, const std::string& origin) {
  auto current = app.shell.current_url(label);
  if (!current) return false;
  auto page = parse_url(*current);
  return page && url_origin(*page) == origin;
}

// One script per turn of the main loop, so that no turn holds it for longer
// than one piece takes; the rest is dropped once a later re-application of
// the view has begun or the view shows another origin.
void hand_over(App& app, ReapplyTurns& turns, std::shared_ptr<Handover> handover, std::size_t next) {
  app.shell.post_to_main([&app, &turns, handover = std::move(handover), next] {
    if (!turns.is_latest(handover->label, handover->turn) ||
        !web_view_shows_origin(app, handover->label, handover->origin)) {
      return;
    }
    (void)app.shell.evaluate_script_in_world(handover->label, REAPPLY_WORLD, (*handover->scripts)[next]);
    if (next + 1 < handover->scripts->size()) hand_over(app, turns, handover, next + 1);
  });
}

}  // namespace

void inject_cached_css_if_present(App& app, ReapplyTurns& turns, ReapplyPayloads& payloads, const std::string& label,
                                  const std::string& url) {
  auto page = parse_url(url);
  if (!page || !page->host || !site_domain_key(*page->host)) return;
  auto origin = url_origin(*page);
  if (!origin) return;
  const std::uint64_t turn = turns.next(label);
  // A page load never waits for the disk: the store is read and the scripts
  // built on a worker, and the main thread only hands them to the page.
  app.tasks.spawn([&app, &turns, &payloads, label, page = std::move(*page), origin = std::move(*origin), turn] {
    ReapplyScripts scripts = payloads.scripts_of(app, page);
    if (scripts->empty()) return;
    hand_over(app, turns, std::make_shared<Handover>(Handover{label, origin, turn, std::move(scripts)}), 0);
  });
}

}  // namespace orvi
