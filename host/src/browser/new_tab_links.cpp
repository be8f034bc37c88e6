#include "browser/new_tab_links.h"

#include "app/app.h"
#include "browser/events.h"
#include "common/url.h"
#include "config/asset_table.h"

namespace orvi {
namespace {

const std::string& watcher_script() {
  static const std::string script = [] {
    auto asset = find_host_asset("/new_tab_links.js");
    return asset ? std::string(asset->bytes()) : std::string();
  }();
  return script;
}

}  // namespace

void watch_for_new_tab_click(App& app, const std::string& label) {
  // The script is sent before the press reaches the page, and the click
  // comes only with the release: it is in place for that click.
  (void)app.shell.evaluate_script_in_world(label, NEW_TAB_LINKS_WORLD, watcher_script());
}

void open_in_new_tab(App& app, std::string_view url) {
  auto parsed = parse_url(url);
  if (!parsed || !is_web_scheme(parsed->scheme)) return;
  emit_browser_event(app, "browser-open-tab", Json{{"url", parsed->href}});
}

}  // namespace orvi
