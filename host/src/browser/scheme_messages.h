#pragma once

// The browser's own scripts in a tab's pages talk to it with
// redevazezir://HOST?QUERY messages, posted to the channel of their script
// world. A page that navigates to such an address is stopped there, and its
// message read by nobody: any script of the page, or of a frame inside it,
// could send it in the user's name.

#include <string>
#include <string_view>

#include "common/url.h"

namespace orvi {

struct App;

inline constexpr std::string_view MESSAGE_SCHEME = "redevazezir";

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
