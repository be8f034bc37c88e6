#include "browser/scheme_messages.h"

#include "app/app.h"
#include "browser/active_tab.h"
#include "browser/events.h"
#include "browser/new_tab_links.h"
#include "browser/runtime.h"
#include "common/form_query.h"

namespace orvi {
namespace {

QueryPairs query_pairs(const Url& url) { return url.query ? decode_form_query(*url.query) : QueryPairs{}; }

// The selection is saved for the page the tab shows, whatever address the
// message names.
void highlight(App& app, const std::string& label, const QueryPairs& pairs) {
  const auto text = last_value(pairs, "text").value_or("");
  if (text.empty()) return;
  auto page = app.shell.current_url(label);
  if (!page) return;
  emit_browser_event(app, "browser-highlight-selection",
                     Json{{"text", text}, {"title", last_value(pairs, "title").value_or("")}, {"url", *page}});
}

}  // namespace

void route_world_message(App& app, const std::string& label, std::string_view world, const std::string& message) {
  auto url = parse_url(message);
  if (!url || url->scheme != MESSAGE_SCHEME || !url->host) return;
  const std::string& host = *url->host;
  const auto& hooks = app.browser.hooks;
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
    const auto pairs = query_pairs(*url);
    open_clicked_link(app, label, first_value(pairs, "url").value_or(""), first_value(pairs, "click").value_or(""));
  } else if (world == CSS_CAPTURE_WORLD && host == "css-capture") {
    if (hooks.handle_css_capture_navigation) hooks.handle_css_capture_navigation(app, label, url->href);
  }
}

}  // namespace orvi
