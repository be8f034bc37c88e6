#pragma once

// What every request to the cloud service rests on: its addresses, the
// clients, the credentials a request carries and the texts of its failures.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "auth/session.h"
#include "common/form_query.h"
#include "common/json.h"
#include "net/http_client.h"

namespace orvi {

struct App;

inline constexpr std::string_view NOT_AUTHENTICATED = "Not authenticated";
inline constexpr std::string_view NOT_SIGNED_IN = "Not signed in";

// CLOUD_BASE_URL followed by `path` (which begins with "/"), and the query
// in form-urlencoded form when one is given.
std::string cloud_url(const App& app, std::string_view path, const QueryPairs& query = {});

// A client for one operation: the cloud user agent, no cookie jar. Fails
// with the client's failure text.
Result<std::unique_ptr<HttpClient>> per_call_client();

// The most a reply of the cloud service may hold once decoded: a longer
// one is broken off and counts as a body that could not be read.
inline constexpr std::size_t CLOUD_REPLY_LIMIT = 8 * 1024 * 1024;

// A request to the cloud service, its reply held to CLOUD_REPLY_LIMIT.
HttpRequest cloud_request(std::string method, std::string url);
// The same with a compact JSON body and the content type that says so.
HttpRequest json_request(std::string method, std::string url, const Json& body);

// Adds the session's one credential: the bearer access token when it is not
// empty, else the cookie `session` when its value is not empty. Fails with
// "Not authenticated" when the session has neither.
Result<HttpRequest> apply_auth_headers(HttpRequest request, const StoredAuthSession& session);

// The stored session when it holds a credential, else the one a web sign-in
// in a tab gives (sync_webview_auth), or none. Runs on a worker; never fails.
std::optional<StoredAuthSession> ensure_session(App& app);

// The error text of a failed highlights reply: the body's own
// "error_description", else its "error", when that is a text that is not
// blank; otherwise "Server returned HTTP {status}: {body}".
std::string extract_api_error(long status, std::string_view body);

// "Failed to reach {CLOUD_BASE_URL}: {failure}".
std::string failed_to_reach(const App& app, std::string_view failure);

}  // namespace orvi
