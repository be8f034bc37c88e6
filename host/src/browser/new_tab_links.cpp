#include "browser/new_tab_links.h"

#include <charconv>

#include "app/app.h"
#include "browser/active_tab.h"
#include "browser/events.h"
#include "browser/runtime.h"
#include "browser/tab_address.h"
#include "common/url.h"
#include "config/asset_table.h"

namespace orvi {
namespace {

// As the watcher knows each press.
std::string_view press_name(shell::NewTabPress press) {
  switch (press) {
    case shell::NewTabPress::MiddleButton:
      return "middle";
    case shell::NewTabPress::CtrlClick:
      return "ctrl-click";
    case shell::NewTabPress::CtrlEnter:
      return "ctrl-enter";
  }
  return "";
}

}  // namespace

const std::string& new_tab_links_script() {
  static const std::string script = [] {
    auto asset = find_host_asset("/new_tab_links.js");
    return asset ? std::string(asset->bytes()) : std::string();
  }();
  return script;
}

void watch_for_new_tab_click(App& app, const std::string& label, shell::NewTabPress press) {
  const std::uint64_t click = app.browser.new_tab_clicks.expect(label);
  // Sent as the press reaches the page; the engine may still bring the
  // click first, which the watcher then holds for this number. With the
  // watcher, for a document whose start it missed.
  const std::string expect =
      "window.__orviNewTabLinks.expect(" + std::to_string(click) + ", '" + std::string(press_name(press)) + "');";
  (void)app.shell.evaluate_script_in_world(label, NEW_TAB_LINKS_WORLD, new_tab_links_script() + "\n" + expect);
}

void open_clicked_link(App& app, const std::string& label, std::string_view url, std::string_view click) {
  std::uint64_t number = 0;
  const auto [end, failure] = std::from_chars(click.data(), click.data() + click.size(), number);
  if (failure != std::errc() || end != click.data() + click.size()) return;
  if (!app.browser.new_tab_clicks.take(label, number)) return;
  open_in_new_tab(app, url, label);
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
