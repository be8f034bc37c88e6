#pragma once

// Where subsystems outside the tab core plug into it. Each hook is set once
// while the application is assembled, before the first tab web view exists,
// and only read afterwards. An empty hook means that subsystem is not part of
// the build: its step is skipped and, for a scheme message, the message is
// dropped like one to an unknown host.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "browser/site_cache/captured_resources.h"

namespace orvi {

struct App;

// The script world of the highlighter in non-private tab web views, and the
// name of its channel to the host. Its bridge messages travel only there:
// a page's own scripts can neither post them nor read the replies.
inline constexpr std::string_view HIGHLIGHTS_WORLD = "orviHighlights";

// The script world in which the site cache asks a tab's page what it uses,
// in every tab web view, and the name of its channel. Capture replies travel
// only there, so a page cannot forge them.
inline constexpr std::string_view CSS_CAPTURE_WORLD = "orviCssCapture";

struct BrowserHooks {
  // Highlights bridge: a redevazezir://hl (chunked = false) or hl-chunk
  // (chunked = true) message, the whole address, that the highlighter of the
  // non-private tab web view `label` posted in its world.
  std::function<void(App&, const std::string& label, const std::string& url, bool chunked)> handle_hl_navigation;

  // Site cache: a redevazezir://css-capture message, the whole address, that
  // the capture script posted in CSS_CAPTURE_WORLD of the tab web view `label`.
  std::function<void(App&, const std::string& label, const std::string& url)> handle_css_capture_navigation;

  // Site cache: asks the page of the tab web view `label` what it uses, when
  // that page belongs to the site `domain_key`; none for another site or when
  // no whole reply comes in time. Called from a worker thread only, which it
  // may hold for as long as it waits.
  std::function<std::optional<CapturedDomResources>(App&, const std::string& label, const std::string& domain_key)>
      capture_live_dom_resources;

  // Site cache: re-applies a domain's cached files at the end of every page
  // load of the tab web view `label`, whatever the address's scheme.
  std::function<void(App&, const std::string& label, const std::string& url)> inject_cached_css_if_present;

  // Site cache: a tab web view is about to be made (main thread). The
  // documents of the cached sites note how their own scripts load, from their
  // start on, from the first tab on.
  std::function<void(App&)> before_tab_view;
  // Site cache: the list of cached sites changed (a worker thread; blocks on
  // the disk); the documents loaded once the main thread has run what this
  // thread posted meanwhile are watched by the new one.
  std::function<void(App&)> cached_sites_changed;
  // Site cache: the site `domain_key` was removed (main thread); no document
  // loaded from now on is given its cached scripts.
  std::function<void(App&, const std::string& domain_key)> cached_site_removed;

  // Highlights: the page of the non-private tab web view `label` is now at
  // `url`, in a new document or in the same one. The browser asks for the
  // page's highlights and runs the highlighter's loader in HIGHLIGHTS_WORLD
  // when there are some.
  std::function<void(App&, const std::string& label, const std::string& url, bool new_document)>
      highlighter_page_address;

  // Highlights: runs the highlighter's loader in HIGHLIGHTS_WORLD of the
  // current document of the non-private tab web view `label`, once a
  // document: the user pressed the mouse in the page, or the browser needs the
  // highlighter there. `afresh`: the page's highlights changed since the
  // document committed. True when the loader started now.
  std::function<bool(App&, const std::string& label, bool afresh)> run_highlighter_loader;

  // Highlights: the user changed the highlighter's settings; the pages
  // looked up before know the old ones.
  std::function<void(App&)> highlight_settings_changed;

  // Highlights: runs the rest of the highlighter in HIGHLIGHTS_WORLD of the
  // non-private tab web view `label`, whose loader asked for it with a
  // redevazezir://hl-build message.
  std::function<void(App&, const std::string& label)> build_highlighter;

  // Highlights: a redevazezir://hl-note message, the whole address, that the
  // highlighter of the non-private tab web view `label` posted in its world:
  // the field its notes are typed into, over the page.
  std::function<void(App&, const std::string& label, const std::string& url)> handle_note_message;

  // Cloud account: puts the stored session cookie into the non-private tab
  // web view `label`.
  std::function<void(App&, const std::string& label)> apply_session_cookie_to_webview;
};

}  // namespace orvi
