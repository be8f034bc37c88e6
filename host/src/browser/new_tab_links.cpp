#include "browser/new_tab_links.h"

#include "app/app.h"
#include "browser/active_tab.h"
#include "browser/events.h"
#include "browser/tab_address.h"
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

void open_in_new_tab(App& app, std::string_view url, std::string_view opener_label) {
  auto parsed = parse_url(url);
  if (!parsed || !is_web_scheme(parsed->scheme)) return;
  // Otherwise one click would carry a private visitor to the site with the
  // user's everyday cookies, and the address into the history.
  const std::string tab_id = tab_id_of_label(opener_label);
  if (!opener_label.empty() && (is_private_view(app, opener_label) || asked_as_private(app, tab_id))) {
    emit_browser_event(app, "browser-open-tab",
                       Json{{"isPrivate", true}, {"openerTabId", tab_id}, {"url", parsed->href}});
    return;
  }
  emit_browser_event(app, "browser-open-tab", Json{{"url", parsed->href}});
}

}  // namespace orvi
