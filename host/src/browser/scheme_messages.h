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
void route_scheme_message(App& app, const std::string& tab_id, const std::string& label, const Url& url);

}  // namespace orvi
