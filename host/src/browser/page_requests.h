#pragma once

// What a tab's top-level document asks of the browser: its notifications and
// its failed passkey requests. A frame inside the page, of any site, can
// navigate itself to a redevazezir:// address as well as the page can, and
// the engine does not say which frame a navigation comes from; so these
// requests arrive instead through a script world of the browser's own, which
// runs in the top-level document only (host/assets/page_requests.js).

#include <string>
#include <string_view>

namespace orvi {

struct App;

// The script world, and the name of its channel to the host.
inline constexpr std::string_view PAGE_REQUESTS_WORLD = "orviPageRequests";

// Its script, run at the start of every top-level document.
const std::string& page_requests_script();

// Acts on one message of that world, from the tab `tab_id` whose web view is
// `label`: redevazezir://notify with `title` and `body`, or
// redevazezir://passkey-fallback. Anything else is dropped.
void route_page_request(App& app, const std::string& tab_id, const std::string& label, const std::string& message);

}  // namespace orvi
