#pragma once

// The cloud service's web session cookie in the tab web views.

#include <optional>
#include <string>

#include "auth/session.h"
#include "shell/shell.h"

namespace orvi {

struct App;

// The cookie `session` that carries `session`'s web session into a tab web
// view: for the host of CLOUD_BASE_URL, path "/", secure, http-only, no
// expiry. None when the session has no cookie value or the base URL no host.
std::optional<shell::Cookie> session_cookie_for(const App& app, const StoredAuthSession& session);

// Main thread. Puts the stored session's cookie into the data store of the
// tab web view `label`; does nothing without one. Reports nothing.
void apply_session_cookie_to_webview(App& app, const std::string& label);

// The cookie that sign-out deletes: `session` of the base URL's host, path "/".
std::optional<shell::Cookie> session_cookie_to_delete(const App& app);

}  // namespace orvi
