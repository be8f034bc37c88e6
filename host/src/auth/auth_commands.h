#pragma once

#include "app/command_table.h"

namespace orvi {

// The cloud account's commands: the session, sign-out, the sign-in page in
// the system browser, web and QR sign-in, theme and background.
void register_auth_commands(CommandTable& table);

// The sign-in page `url` in the system's default browser, when it is an
// https page of the cloud service's own host.
Status open_auth_in_browser(App& app, const std::string& url);

// Deletes the session cookie from the active tab web view and removes the
// stored session.
Status logout_auth(App& app);

}  // namespace orvi
