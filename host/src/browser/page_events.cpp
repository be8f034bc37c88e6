#include "browser/page_events.h"

#include <algorithm>

#include "app/app.h"
#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/events.h"
#include "browser/noise_url.h"
#include "browser/open_page.h"
#include "browser/runtime.h"
#include "browser/stored_address.h"
#include "browser/tab_address.h"
#include "common/text.h"
#include "common/url.h"
#include "config/app_context.h"

namespace orvi {

namespace {

// The addresses the chrome follows: web pages, but no consent or sign-in
// interstitials.
bool is_reported(const std::string& url) { return is_web_address(url) && !is_noise_url(url); }

}  // namespace

void handle_tab_page_load(App& app, const std::string& tab_id, const std::string& label, shell::LoadEvent event,
                          const std::string& url) {
  if (event == shell::LoadEvent::Started) {
    {
      std::lock_guard lock(app.browser.blocked_mutex);
      app.browser.blocked_counts[tab_id] = 0;
    }
    emit_browser_event(app, "browser-blocked-count", Json{{"count", 0}, {"tabId", tab_id}});
  }
  emit_browser_event(app, "browser-loading", Json{{"loading", event == shell::LoadEvent::Started}, {"tabId", tab_id}});
  if (event == shell::LoadEvent::Failed) {
    // The address the chrome put up for the load is not the page's.
    if (url.empty() || is_reported(url)) restore_tab_address(app, tab_id, url);
    return;
  }
  if (event != shell::LoadEvent::Finished || !app.browser.hooks.inject_cached_css_if_present) return;
  std::string address = url;
  if (auto current = app.shell.current_url(label)) address = *current;
  app.browser.hooks.inject_cached_css_if_present(app, label, address);
}

void handle_tab_page_address(App& app, const std::string& tab_id, const std::string& label, bool is_private,
                             const std::string& url, shell::AddressChange change) {
  if (is_reported(url)) {
    const bool recorded = !is_private && !asked_as_private(app, tab_id);
    if (recorded && change == shell::AddressChange::NewDocument) record_navigation(app, url);
    report_tab_address(app, tab_id, url);
  }
  // The chrome is told, so that it does not present the engine's error page
  // as the site's, a secure one least of all.
  if (change == shell::AddressChange::ErrorPage) {
    emit_browser_event(app, "browser-load-failed", Json{{"tabId", tab_id}, {"url", url}});
  }
  const auto& hooks = app.browser.hooks;
  // An error page has no highlights of its own to show.
  if (is_private || change == shell::AddressChange::ErrorPage || !hooks.highlighter_page_address) return;
  hooks.highlighter_page_address(app, label, url, change == shell::AddressChange::NewDocument);
}

void handle_tab_page_certificate(App& app, const std::string& tab_id, const std::string& url, bool flagged) {
  if (!is_web_address(url)) return;
  emit_browser_event(app, "browser-certificate", Json{{"tabId", tab_id}, {"url", url}, {"flagged", flagged}});
}

void handle_tab_title_change(App& app, const std::string& tab_id, const std::string& title) {
  if (tab_id == active_tab_id(app)) {
    const auto trimmed = trim(title);
    const std::string window_title =
        trimmed.empty() ? std::string(PRODUCT_NAME) : std::string(PRODUCT_NAME) + " \u2014 " + std::string(trimmed);
    (void)app.shell.set_title("main", window_title);
  }
  emit_browser_event(app, "browser-title-changed", Json{{"tabId", tab_id}, {"title", title}});
}

void handle_tab_new_window(App& app, const std::string& tab_id, bool is_private, const std::string& url) {
  if (!is_web_address(url)) return;
  // Not from inside the engine's signal: the tab is driven again once the
  // main loop is back, like any other command.
  app.shell.post_to_main([&app, tab_id, is_private, url] { (void)navigate_to(app, url, tab_id, is_private); });
}

void record_navigation(App& app, const std::string& url) {
  if (!is_kept_in_history(url)) return;
  update_state_later(app, [&url](BrowserState& state) {
    state.last_url = url;
    std::erase(state.history, url);
    state.history.insert(state.history.begin(), url);
    if (state.history.size() > HISTORY_CAP) state.history.resize(HISTORY_CAP);
  });
}

}  // namespace orvi
