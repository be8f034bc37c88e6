#pragma once

// A page's passkey request failed. On the cloud service's own pages the chrome
// offers its QR sign-in; elsewhere the browser offers to open the page in the
// system's default browser, where the passkey may work. Any script of the
// page can claim a failure, so nothing happens without the user: the sign-in
// is offered only by the tab the user is looking at, no program starts until
// the user says so, and a document is asked about it once at the most. Only
// the browser's own script world of the tab's top-level document reports
// it (page_requests.h): a frame inside the page cannot.

#include <string>

namespace orvi {

struct App;

// The tab `tab_id`, whose web view is `label`, reports a failed passkey
// request. Whatever address the report names, the tab's own page is the one
// meant.
void handle_passkey_fallback(App& app, const std::string& tab_id, const std::string& label);

}  // namespace orvi
