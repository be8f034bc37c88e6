/*
 * Stores a copy of one site's styles, scripts and assets in the site's folder and records the
 * result in the browser state. A run takes the site's lock, gathers sources from the active tab or
 * else from the fetched page, queues the downloads, stores what arrives, and then sums up the
 * folder. A removal of the site's cache may come at any time, so the run asks its removal watch
 * between stages and makes the folders and the state record only through it. Work on the web view
 * is handed to the main thread.
 */
#include "browser/site_cache/cache_site.h"

#include "app/app.h"
#include "app/wait_for_main.h"
#include "browser/active_tab.h"
#include "browser/data_folders.h"
#include "browser/runtime.h"
#include "browser/site_cache/scan.h"
#include "browser/site_cache/site_lock.h"
#include "browser/site_cache/site_removals.h"
#include "browser/site_cache/site_run.h"
#include "browser/site_cache/site_summary.h"
#include "browser/site_cache/store.h"
#include "browser/tab_cookies.h"
#include "browser/user_agent.h"
#include "common/text.h"

namespace orvi {
namespace {

// The active tab's web view, asked for on the main thread.
std::optional<std::string> active_view_from_main(App& app) {
  // A failed wait and a missing active tab both end as nullopt, and the run then goes on without a
  // tab.
  auto label =
      wait_for_main<std::optional<std::string>>(app.shell, [&app](auto answer) { answer(active_webview(app)); });
  return label ? std::move(label).value() : std::nullopt;
}

// "name=value" pairs joined with "; ", in the order the web view gives them;
// empty when they cannot be read.
std::string cookie_text(App& app, const std::string& label, const std::string& url) {
  auto cookies = cookies_from_main(app, label, url);
  std::string text;
  if (!cookies) return text;
  for (const auto& cookie : *cookies) {
    if (!text.empty()) text += "; ";
    text += cookie.name + "=" + cookie.value;
  }
  return text;
}

// Whether the web view `label` shows a page of the site `key`; main thread.
bool shows_site(App& app, const std::string& label, const std::string& key) {
  auto current = app.shell.current_url(label);
  if (!current) return false;
  auto url = parse_url(*current);
  // Sites are compared by domain key and not by full address, so another page of the same site
  // counts as well.
  return url && url->host && site_domain_key(*url->host) == key;
}

// Once the run has answered: the active tab gets the new cache when it still
// shows the site.
void reapply_to_active_tab(App& app, const std::string& key, const std::string& page_url,
                           const SiteRemovalWatch& removals) {
  const auto& inject = app.browser.hooks.inject_cached_css_if_present;
  if (!inject) return;
  // The values are captured by copy because cache_page_css may have returned before the main loop
  // gets here. The removal and the tab are checked there again, since either may have changed
  // since the post.
  app.shell.post_to_main([&app, key, page_url, removals] {
    if (removals.removed()) return;
    const auto label = active_webview(app);
    if (label && shows_site(app, *label, key)) app.browser.hooks.inject_cached_css_if_present(app, *label, page_url);
  });
}

Status create_site_folders(const std::filesystem::path& folder) {
  // The site's folder comes first, as the other two lie inside it; the first failure ends the
  // loop.
  for (const auto& path : {folder, folder / SCRIPTS_FOLDER, folder / ASSETS_FOLDER}) {
    if (auto created = create_folder(path); !created) return created;
  }
  return {};
}

}  // namespace

Result<BrowserState> cache_page_css(App& app, std::string_view url_text, const CacheRunOptions& options) {
  // The run deadline counts from here, so the time spent on the tab's cookies and capture is part
  // of it.
  const auto started = std::chrono::steady_clock::now();
  auto parsed = parse_url(trim(url_text));
  if (!parsed) return error("Invalid URL: " + parsed.error());
  const Url page = std::move(parsed).value();
  if (!is_web_scheme(page.scheme)) return error("Only http/https pages can be cached");
  const auto key = page.host ? site_domain_key(*page.host) : std::nullopt;
  if (!key) return error("Invalid domain");
  const std::string user_agent = effective_user_agent(app);
  // Taken before anything is asked of the tab or the network, so that a
  // second run answers at once.
  auto folder = site_folder(app, *key);
  if (!folder) return Error{folder.error()};
  // Held until the function returns, so that one run at a time writes to the site's folder.
  const auto lock = SiteWriteLock::try_take(*folder);
  if (!lock) return error("Caching of " + *key + " is already running");
  const auto removals = SiteRemovalWatch::begin(*key);
  const auto stopped = [&key] { return error("Caching of " + *key + " stopped: the site's cache was removed"); };

  SiteSources sources;
  std::string cookies;
  if (const auto label = active_view_from_main(app)) {
    cookies = cookie_text(app, *label, page.href);
    if (const auto& capture = app.browser.hooks.capture_live_dom_resources) {
      // A capture that fails is no error: the sources stay empty and the page is fetched below.
      if (auto captured = capture(app, *label, *key)) sources = sources_of_capture(*captured);
    }
  }

  const AddressKind page_kind =
      options.page_address_kind ? options.page_address_kind(*page.host) : host_address_kind(*page.host);
  // The tab may have taken a while to answer, so a removal made meanwhile ends the run before any
  // request goes out.
  if (removals.removed()) return stopped();
  auto fetcher = SiteFetcher::create(
      user_agent, page, std::move(cookies), page_kind,
      {options.request_deadline, started + options.run_deadline, [&removals] { return removals.removed(); }});
  if (!fetcher) return Error{fetcher.error()};

  // Reached without page sources when there is no tab, no capture hook, or a capture that gave
  // none. Only the inline styles and sheet links are then taken from the HTML.
  if (!sources.has_page_sources()) {
    auto response = fetcher->get(page.href, PAGE_BODY_LIMIT);
    if (!response) return error("Failed to fetch page: " + response.error());
    auto html = body_text(*response);
    if (!html) return Error{html.error()};
    auto found = extract_html_css_sources(*html, page);
    sources.inline_css = std::move(found.inline_css);
    sources.sheet_links = std::move(found.sheet_links);
  }

  Status created;
  // Two outcomes are kept apart: a false return means the site was removed, while a folder that
  // could not be made is reported through `created`.
  if (!removals.store_unless_removed([&] { created = create_site_folders(*folder); })) return stopped();
  if (!created) return Error{created.error()};

  FetchAhead fetches(*fetcher);
  SiteRun run{app, *key, page, *folder, fetches, sources, removals};
  fetches.queue(sheets_to_fetch(run), SHEET_BODY_LIMIT);
  fetches.queue(scripts_to_fetch(run), STORED_BODY_LIMIT);
  fetches.queue(assets_to_fetch(run), STORED_BODY_LIMIT);
  // Of the three store steps only the styles can end the run with an error; the results of the
  // other two go straight into the summary.
  auto css = store_styles(run);
  if (!css) return Error{css.error()};
  const auto scripts = store_scripts(run);
  const auto assets = store_assets(run);
  // Asked before the time limit, so that a run which met both reports the removal.
  if (removals.removed()) return stopped();
  // What was stored stays, with its indexes; the state is left as it was.
  if (fetcher->ran_out_of_time()) return error("Caching of " + *key + " timed out");

  const auto summary = summarize_site(*folder, *css, scripts, assets);
  // A run that stored nothing must not record the site as cached, so it ends before the state is
  // touched.
  if (summary.css_count == 0 && summary.js_count == 0 && summary.asset_count == 0) {
    return error("No CSS, JS, or assets found on " + *key);
  }
  BrowserState state;
  // The record is made under the same condition as the folders, so that a site removed during the
  // run does not return to the state. The hook and the active tab follow only once it is made.
  if (!removals.store_unless_removed([&] { state = record_cached_site(app, *key, summary); })) return stopped();
  if (app.browser.hooks.cached_sites_changed) app.browser.hooks.cached_sites_changed(app);
  reapply_to_active_tab(app, *key, page.href, removals);
  return state;
}

}  // namespace orvi
