#pragma once

// The chrome's theme follows the account: read from the service, pushed to
// it, and kept as the stored session's theme.

#include <optional>
#include <string>

#include "auth/session.h"
#include "common/result.h"

namespace orvi {

struct App;

// The account's theme name as the service gives it (for a theme of the
// user's own, the dark or light theme it is based on); none on any failure.
std::optional<std::string> fetch_theme_with_session(const App& app, const StoredAuthSession& session);

// The account's theme, also stored in the session. Fails with "Not signed
// in" or "Failed to fetch theme from Nimbrel".
Result<std::string> sync_server_theme(App& app);

// Sends the chrome's theme choice to the account and stores it in the session.
Status push_server_theme(App& app, const std::string& theme_name);

}  // namespace orvi
