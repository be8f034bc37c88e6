/*
 * Builds the set of callbacks that joins the cloud account, highlights and site cache to the tab
 * core. State that has to last between calls sits in shared pointers, and the lambdas capture
 * these by value, so it lives as long as some hook holding it. Hooks that work on the same pages
 * capture the same object, which is how one callback sees what another recorded. Each call of
 * make_browser_hooks makes new state, so two applications share none of it.
 */
#include "app/browser_hooks.h"

#include <memory>

#include "app/app.h"
#include "auth/session_cookie.h"
#include "browser/site_cache/capture_live.h"
#include "browser/site_cache/reapply.h"
#include "browser/site_cache/script_watch.h"
#include "highlights/bridge.h"
#include "highlights/init_script.h"
#include "highlights/loader_on_demand.h"
#include "highlights/note_over_page.h"

namespace orvi {

BrowserHooks make_browser_hooks() {
  BrowserHooks hooks;
  hooks.apply_session_cookie_to_webview = apply_session_cookie_to_webview;
  // PENDING_HL_CHUNKS of this application, and what it knows of the pages'
  // highlights, for as long as its hooks live.
  auto pending_chunks = std::make_shared<PendingHlChunks>();
  // Goes to both the navigation handler and HighlighterLoading below. They must hold this same
  // object, or the loader would not see the counts the handler was given.
  auto counts = std::make_shared<PageHighlightCounts>();
  hooks.handle_hl_navigation = [pending_chunks, counts](App& app, const std::string& label, const std::string& url,
                                                        bool chunked) {
    handle_hl_navigation(app, *pending_chunks, counts, label, url, chunked);
  };
  auto loading = std::make_shared<HighlighterLoading>(counts);
  hooks.highlighter_page_address = [loading](App& app, const std::string& label, const std::string& url,
                                             bool new_document) {
    // A new document and a changed address within the same document are separate events for the
    // loader, so the flag picks the method and exactly one of the two runs.
    if (new_document) {
      loading->document_committed(app, label, url);
    } else {
      loading->address_changed(app, label, url);
    }
  };
  hooks.run_highlighter_loader = [loading](App& app, const std::string& label, bool afresh) {
    return loading->run_loader(app, label, afresh);
  };
  hooks.highlight_settings_changed = [loading](App&) { loading->settings_changed(); };
  // The result of the evaluation is dropped, so a script that could not be run is not reported to
  // the hook's caller.
  hooks.build_highlighter = [](App& app, const std::string& label) {
    (void)app.shell.evaluate_script_in_world(label, HIGHLIGHTS_WORLD, highlighter_script());
  };
  hooks.handle_note_message = handle_note_message;
  // PENDING_CSS_CAPTURES, the latest re-application of each tab web view and
  // the scripts of sites re-applied lately.
  struct SiteCachePages {
    PendingCssCaptures captures;
    ReapplyTurns reapply_turns;
    ReapplyPayloads reapply_payloads;
    CachedSitesWatch watch;
  };
  // One object serves all the site cache hooks: a capture started by capture_live_dom_resources
  // and the navigations handled by handle_css_capture_navigation have to meet in the same
  // `captures`.
  auto site_cache = std::make_shared<SiteCachePages>();
  hooks.handle_css_capture_navigation = [site_cache](App&, const std::string& label, const std::string& url) {
    handle_css_capture_navigation(site_cache->captures, label, url);
  };
  hooks.capture_live_dom_resources = [site_cache](App& app, const std::string& label, const std::string& domain_key) {
    return capture_live_dom_resources(app, site_cache->captures, label, domain_key);
  };
  hooks.inject_cached_css_if_present = [site_cache](App& app, const std::string& label, const std::string& url) {
    inject_cached_css_if_present(app, site_cache->reapply_turns, site_cache->reapply_payloads, label, url);
  };
  hooks.before_tab_view = [site_cache](App& app) { site_cache->watch.before_first_tab(app); };
  hooks.cached_sites_changed = [site_cache](App& app) { site_cache->watch.refresh(app); };
  hooks.cached_site_removed = [site_cache](App& app, const std::string& domain_key) {
    site_cache->watch.removed(app, domain_key);
  };
  return hooks;
}

}  // namespace orvi
