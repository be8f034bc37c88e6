/*
 * Builds the requests to the cloud service and words their failures. A request comes from
 * cloud_request or json_request, gets its credential in apply_auth_headers and is sent by a
 * per-call client or the shared one. The session behind it can come from ensure_session, and both
 * functions use has_text, so an empty credential counts as a missing one.
 */
#include "auth/cloud_api.h"

#include "app/app.h"
#include "auth/auth_state.h"
#include "auth/http_status.h"
#include "auth/session_file.h"
#include "auth/web_signin.h"
#include "common/text.h"

namespace orvi {
namespace {

bool has_text(const std::optional<std::string>& value) { return value && !value->empty(); }

// A message the service wrote itself: a text that is not blank.
std::optional<std::string> usable_message(const Json& object) {
  for (const char* key : {"error_description", "error"}) {
    auto it = object.find(key);
    if (it == object.end()) continue;
    // The first key present decides, even when its value is of no use.
    if (it->is_string() && !trim(it->get_ref<const std::string&>()).empty()) return it->get<std::string>();
    // With a number under error_description and a good text under error, the result is none, and
    // extract_api_error shows the status and raw body instead.
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::string cloud_url(const App& app, std::string_view path, const QueryPairs& query) {
  std::string url = app.cloud_base_url + std::string(path);
  if (!query.empty()) url += "?" + encode_form_query(query);
  return url;
}

// The false leaves the jar off, so cookies held by the shared client do not travel with these
// requests.
Result<std::unique_ptr<HttpClient>> per_call_client() { return HttpClient::create({CLOUD_USER_AGENT, false}); }

HttpRequest cloud_request(std::string method, std::string url) {
  HttpRequest request;
  request.method = std::move(method);
  request.url = std::move(url);
  request.max_body_bytes = CLOUD_REPLY_LIMIT;
  return request;
}

HttpRequest json_request(std::string method, std::string url, const Json& body) {
  HttpRequest request = cloud_request(std::move(method), std::move(url));
  request.headers.emplace_back("Content-Type", "application/json");
  // Invalid UTF-8 is swapped for the replacement character; the strict default of dump would
  // throw.
  request.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  return request;
}

Result<HttpRequest> apply_auth_headers(HttpRequest request, const StoredAuthSession& session) {
  if (has_text(session.access_token)) {
    request.headers.emplace_back("Authorization", "Bearer " + *session.access_token);
  } else if (has_text(session.session_cookie)) {
    request.headers.emplace_back("Cookie", "session=" + *session.session_cookie);
  } else {
    return error(std::string(NOT_AUTHENTICATED));
  }
  return request;
}

std::optional<StoredAuthSession> ensure_session(App& app) {
  auto stored = load_session(app);
  // A stored session with neither credential is not returned, as apply_auth_headers would only
  // refuse it.
  if (stored && (has_text(stored->access_token) || has_text(stored->session_cookie))) return stored;
  return sync_webview_auth(app);
}

std::string extract_api_error(long status, std::string_view body) {
  // A body that is not JSON gives a discarded value, which is no object, so the raw text is shown.
  const Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_object()) {
    if (auto message = usable_message(parsed)) return *message;
  }
  return "Server returned HTTP " + status_text(status) + ": " + std::string(body);
}

std::string failed_to_reach(const App& app, std::string_view failure) {
  return "Failed to reach " + app.cloud_base_url + ": " + std::string(failure);
}

}  // namespace orvi
