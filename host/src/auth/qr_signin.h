#pragma once

// Sign-in by QR code or PIN: the service holds the sign-in session, the
// chrome polls it, and the shared client's cookie jar carries the web session
// from the confirming status reply to the requests that complete it.

#include <string>

#include "common/json.h"
#include "common/result.h"

namespace orvi {

struct App;

// Asks the service for a QR sign-in session: the QrAuthSession the chrome
// shows, or the first failure's text.
Result<Json> start_qr_auth(App& app);

// The state of the QR sign-in `token` as a QrAuthStatus; once the service
// reports it "authenticated", the sign-in is completed, stored and its
// cookie put into the active tab web view first.
Result<Json> poll_qr_auth(App& app, const std::string& token);

}  // namespace orvi
