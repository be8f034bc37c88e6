/*
 * Turns the messages of the browser's scripts into calls on the rest of the browser. A message is
 * an address: its host names the request and its query carries the values. For a script world's
 * message, the world it was posted in must fit the host as well. The work then goes to a hook, to
 * the chrome as an event, or to the new-tab code.
 */
#include "browser/scheme_messages.h"

#include <algorithm>
#include <array>

#include "app/app.h"
#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/events.h"
#include "browser/new_tab_links.h"
#include "browser/passkey_fallback.h"
#include "browser/runtime.h"
#include "common/form_query.h"

namespace orvi {
namespace {

// An address without a query gives an empty list, so that the lookups fall back to their defaults.
QueryPairs query_pairs(const Url& url) { return url.query ? decode_form_query(*url.query) : QueryPairs{}; }

// A page whose site the user barred from notifications cannot show one by
// this route either.
bool notifications_blocked(App& app, const std::string& label) {
  auto current = app.shell.current_url(label);
  if (!current) return false;
  auto page = parse_url(*current);
  if (!page) return false;
  auto origin = url_origin(*page);
  if (!origin) return false;
  const auto state = load_state(app);
  auto site = state.site_permissions.find(*origin);
  if (site == state.site_permissions.end()) return false;
  auto decision = site->second.find("notifications");
  if (decision == site->second.end()) return false;
  // Any of these spellings refuses; a user's Block on the page's own question is stored as "block"
  // (page_notifications.cpp).
  static constexpr std::array<std::string_view, 3> REFUSALS = {"deny", "denied", "block"};
  return std::find(REFUSALS.begin(), REFUSALS.end(), decision->second) != REFUSALS.end();
}

void notify(App& app, const std::string& label, const QueryPairs& pairs) {
  const auto title = last_value(pairs, "title").value_or("");
  if (title.empty()) return;
  if (notifications_blocked(app, label)) return;
  (void)app.notifier.notify(title, last_value(pairs, "body"));
}

// The selection is saved for the page the tab shows, whatever address the
// message names.
void highlight(App& app, const std::string& label, const QueryPairs& pairs) {
  const auto text = last_value(pairs, "text").value_or("");
  // Missing and empty text count alike and end it here, while a missing title goes out as an empty
  // string.
  if (text.empty()) return;
  auto page = app.shell.current_url(label);
  if (!page) return;
  emit_browser_event(app, "browser-highlight-selection",
                     Json{{"text", text}, {"title", last_value(pairs, "title").value_or("")}, {"url", *page}});
}

}  // namespace

void route_scheme_message(App& app, const std::string& tab_id, const std::string& label, const Url& url) {
  if (!url.host) return;
  const std::string& host = *url.host;
  if (host == "notify") {
    notify(app, label, query_pairs(url));
  } else if (host == "passkey-fallback") {
    handle_passkey_fallback(app, tab_id, label);
  }
}

void route_world_message(App& app, const std::string& label, std::string_view world, const std::string& message) {
  auto url = parse_url(message);
  if (!url || url->scheme != MESSAGE_SCHEME || !url->host) return;
  const std::string& host = *url->host;
  const auto& hooks = app.browser.hooks;
  // Host and world are tested together, so that a world can send its own requests only: open-tab
  // posted in HIGHLIGHTS_WORLD matches no branch and is dropped. A hook that was not set drops its
  // message too. hl and hl-chunk share one hook, told apart by its last argument.
  if (world == HIGHLIGHTS_WORLD && (host == "hl" || host == "hl-chunk")) {
    if (hooks.handle_hl_navigation) hooks.handle_hl_navigation(app, label, url->href, host == "hl-chunk");
  } else if (world == HIGHLIGHTS_WORLD && host == "hl-build") {
    // A private tab has no highlighter to complete.
    if (hooks.build_highlighter && !is_private_view(app, label)) hooks.build_highlighter(app, label);
  } else if (world == HIGHLIGHTS_WORLD && host == "hl-note") {
    if (hooks.handle_note_message && !is_private_view(app, label)) hooks.handle_note_message(app, label, url->href);
  } else if (world == HIGHLIGHTS_WORLD && host == "highlight") {
    highlight(app, label, query_pairs(*url));
  } else if (world == NEW_TAB_LINKS_WORLD && host == "open-tab") {
    // The first url counts when the name is repeated, unlike the texts of a highlight, where the
    // last one does.
    open_in_new_tab(app, first_value(query_pairs(*url), "url").value_or(""), label);
  } else if (world == CSS_CAPTURE_WORLD && host == "css-capture") {
    if (hooks.handle_css_capture_navigation) hooks.handle_css_capture_navigation(app, label, url->href);
  }
}

}  // namespace orvi
