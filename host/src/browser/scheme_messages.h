#pragma once

// Pages talk to the browser by navigating to redevazezir://HOST?QUERY; the
// navigation is cancelled and the message routed by its host.

#include <string>
#include <string_view>

#include "common/url.h"

namespace orvi {

struct App;

inline constexpr std::string_view MESSAGE_SCHEME = "redevazezir";

// Acts on one scheme message sent by the tab `tab_id` from its web view
// `label`. Page texts leave here only as JSON values of events and as the
// texts of notifications.
// The highlights bridge, the site cache's capture replies, saved selections
// and links opened in a new tab are not reached this way: a page's own script
// could send their messages in the user's name. Nor are shortcut keys, which
// the window takes from the page (page_keys.h).
void route_scheme_message(App& app, const std::string& tab_id, const std::string& label, const Url& url);

// Acts on one message that a script of the browser's own posted in its world
// of the tab web view `label`: a redevazezir://hl or hl-chunk address from
// the highlighter, its loader's redevazezir://hl-build request for the rest
// of it, its redevazezir://hl-note requests for the field its notes are
// typed into, a redevazezir://highlight selection from the highlighter's
// world, a redevazezir://open-tab link that the click of one of the user's
// presses was on from the new-tab link watcher's, or a redevazezir://css-capture reply piece from the site
// cache's capture.
// Anything else is dropped.
void route_world_message(App& app, const std::string& label, std::string_view world, const std::string& message);

}  // namespace orvi
