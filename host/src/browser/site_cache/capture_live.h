#pragma once

// The live page capture: asks the page of a tab web view what it uses, in a
// script world of the browser's own, and waits for the reply.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "browser/site_cache/capture_pieces.h"
#include "browser/site_cache/captured_resources.h"

namespace orvi {

struct App;

// How long the host waits for a whole reply once the script is handed over.
inline constexpr std::chrono::seconds CAPTURE_WAIT{4};

// Whether the web view `label` shows a page whose host has the key
// `domain_key`; main thread.
bool web_view_shows_site(App& app, const std::string& label, const std::string& domain_key);

// CSS_CAPTURE_SCRIPT with the capture id put in as a JSON string.
std::string css_capture_script(std::string_view capture_id);

// From a worker thread only (it posts to the main thread and waits): when the
// web view `label` shows a page whose host has the key `domain_key`, runs the
// capture script there and waits at most CAPTURE_WAIT for its reply. None for
// a page of another site, or when no whole, readable reply came in time.
// The record holds only http and https addresses, within the lists' bounds,
// whatever the page sent.
std::optional<CapturedDomResources> capture_live_dom_resources(App& app, PendingCssCaptures& pending,
                                                               const std::string& label,
                                                               const std::string& domain_key);

// One redevazezir://css-capture address that the capture script posted in
// the web view `label`; main thread.
void handle_css_capture_navigation(PendingCssCaptures& pending, const std::string& label, const std::string& url);

// Keeps of a reply only what the capture script may send: http and https
// addresses, and the lists cut to their bounds.
void keep_within_capture_bounds(CapturedDomResources& captured);

}  // namespace orvi
