#pragma once

// Adoption of a sign-in made on the cloud service's own pages in a tab: the
// web session cookie is taken from the tab web views, the signed-in user read
// from the dashboard page, and the web session exchanged for API tokens.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/http_client.h"
#include "auth/session.h"

namespace orvi {

struct App;

// The service's answer to the token exchange; every member may be missing.
struct NativeTokenResponse {
  std::optional<std::string> access_token;
  std::optional<std::string> refresh_token;
  std::optional<std::int64_t> expires_in;  // seconds from now
};

// The trimmed value of the first `name="..."` in the page, wherever it
// stands; none when absent or blank. No entity is decoded.
std::optional<std::string> extract_html_attr(std::string_view page, std::string_view name);

// The trimmed content of the first element named "csrf-token" that gives its
// content after its name; none when absent or blank.
std::optional<std::string> extract_csrf_token(std::string_view page);

// A user id as the dashboard writes it: an optional sign and decimal digits,
// within signed 64 bits; anything else is none.
std::optional<std::int64_t> parse_user_id(std::string_view text);

// POSTs the exchange with the CSRF token, the Origin and, when given, the
// Cookie header value; none when it fails in any way.
std::optional<NativeTokenResponse> exchange_native_tokens_with_cookie(const App& app, const HttpClient& client,
                                                                      const std::string& csrf_token,
                                                                      const std::optional<std::string>& cookie);
// The same without a Cookie header of its own: the client's jar supplies it.
std::optional<NativeTokenResponse> exchange_native_tokens(const App& app, const HttpClient& client,
                                                          const std::string& csrf_token);

// Now plus the reply's lifetime, in whole seconds since the Unix epoch; none
// without a lifetime, before the epoch or past 64 bits.
std::optional<std::int64_t> expiry_of(const NativeTokenResponse& tokens);

// Runs on a worker. The session a web sign-in in a (non-private) tab gives,
// saved; or the stored session, or none, as the steps find. Never fails.
std::optional<StoredAuthSession> sync_webview_auth(App& app);

}  // namespace orvi
