/*
 * Carries out the QR sign-in in two steps. start_qr_auth asks the service for a session and
 * returns its token, code, address and picture; poll_qr_auth asks how that token stands and, once
 * it is "authenticated", hands over to complete_sign_in. These requests go through the shared
 * client, because the cookie set by the confirming reply has to be in its jar when the token
 * exchange follows. Replies are read through the RecordShape tables into RawSession and RawStatus
 * before anything is done with them.
 */
#include "auth/qr_signin.h"

#include <glib.h>

#include <optional>

#include "app/app.h"
#include "app/record_reader.h"
#include "auth/auth_state.h"
#include "auth/cloud_api.h"
#include "auth/http_status.h"
#include "auth/session.h"
#include "auth/session_cookie.h"
#include "auth/session_file.h"
#include "auth/theme_sync.h"
#include "auth/web_signin.h"
#include "browser/active_tab.h"
#include "common/text.h"

namespace orvi {
namespace {

using Reader = RecordReader;

// Used when the service's reply has no expires_in or a null one.
constexpr std::int64_t DEFAULT_QR_LIFETIME = 300;

// The service's answer to the session request.
struct RawSession {
  // The other members may be absent or null in the reply; start_qr_auth decides which of them it
  // cannot do without.
  bool ok = false;
  std::optional<std::string> token;
  std::optional<std::string> code;
  std::optional<std::string> login_url;
  std::optional<std::string> qr_svg;
  std::optional<std::int64_t> expires_in;
  std::optional<std::string> error;
};

constexpr Field<RawSession> RAW_SESSION_FIELDS[] = {
    {"ok", true, [](Reader& r, RawSession& s) { return r.boolean(s.ok); }},
    {"token", false, [](Reader& r, RawSession& s) { return r.text_or_null(s.token); }},
    {"code", false, [](Reader& r, RawSession& s) { return r.text_or_null(s.code); }},
    {"login_url", false, [](Reader& r, RawSession& s) { return r.text_or_null(s.login_url); }},
    {"qr_svg", false, [](Reader& r, RawSession& s) { return r.text_or_null(s.qr_svg); }},
    {"expires_in", false, [](Reader& r, RawSession& s) { return r.integer_or_null(s.expires_in); }},
    {"error", false, [](Reader& r, RawSession& s) { return r.text_or_null(s.error); }},
};
constexpr RecordShape<RawSession> RAW_SESSION{"RawSession", RAW_SESSION_FIELDS};

// The service's answer to the status request.
struct RawStatus {
  std::string status;
  std::optional<AuthUser> user;
  std::optional<std::string> error;
};

constexpr Field<RawStatus> RAW_STATUS_FIELDS[] = {
    {"status", true, [](Reader& r, RawStatus& s) { return r.text(s.status); }},
    {"user", false, [](Reader& r, RawStatus& s) { return r.nullable(s.user, read_auth_user); }},
    {"error", false, [](Reader& r, RawStatus& s) { return r.text_or_null(s.error); }},
};
constexpr RecordShape<RawStatus> RAW_STATUS{"RawStatus", RAW_STATUS_FIELDS};

// A reply read whole as one record; an array form names every member.
template <class T>
std::optional<T> read_reply(const std::string& body, const RecordShape<T>& shape) {
  auto reader = RecordReader::parse(body);
  if (!reader) return std::nullopt;
  T record;
  // The full field count is the minimum for an array form: seven values for RawSession, three for
  // RawStatus.
  if (!reader->record_or_values(record, shape, shape.fields.size())) return std::nullopt;
  return record;
}

Json or_null(const std::optional<std::string>& value) { return value ? Json(*value) : Json(); }

// The value of the first cookie named exactly `session` that the response
// sets, its attributes left off; lines that are not UTF-8 or no cookie are
// passed over.
std::optional<std::string> session_cookie_set_by(const HttpResponse& response) {
  for (const auto& line : response.header_values("Set-Cookie")) {
    if (!g_utf8_validate(line.data(), static_cast<gssize>(line.size()), nullptr)) continue;
    // Without a semicolon find gives npos, and substr then keeps the whole line.
    const std::string_view pair = std::string_view(line).substr(0, line.find(';'));
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) continue;
    const auto name = trim(pair.substr(0, equals));
    if (name.empty()) continue;
    // Only the first equals sign splits, so "session=ab=; Path=/" gives "ab=". The name is
    // compared with its case, so "Session=x" is passed over.
    if (name == "session") return std::string(trim(pair.substr(equals + 1)));
  }
  return std::nullopt;
}

// The three keys are present in every status; a session or error that does not exist is null
// rather than left out.
Json qr_status(const std::string& status, Json session, const std::optional<std::string>& failure) {
  Json out = Json::object();
  out["status"] = status;
  out["session"] = std::move(session);
  out["error"] = or_null(failure);
  return out;
}

// Ends an "authenticated" sign-in: tokens for the web session the jar now
// holds, the account's theme, the stored session and the active tab's cookie.
Result<Json> complete_sign_in(App& app, const RawStatus& reply, std::optional<std::string> cookie) {
  const HttpClient& client = *app.auth.client;
  StoredAuthSession session;
  session.server_url = app.cloud_base_url;
  // A confirmed sign-in without user data goes on with an empty user instead of failing.
  session.user = reply.user.value_or(AuthUser{});
  session.session_cookie = std::move(cookie);

  // The start page is loaded for its CSRF token, which the token exchange needs. A failure at any
  // of these steps is tolerated: the tokens stay unset and the sign-in goes on with whatever
  // cookie the status reply set.
  if (auto response = client.send(cloud_request("GET", cloud_url(app, "/")))) {
    auto page = response->text();
    auto csrf = page ? extract_csrf_token(*page) : std::nullopt;
    auto tokens = csrf ? exchange_native_tokens(app, client, *csrf) : std::nullopt;
    if (tokens) {
      session.access_token = tokens->access_token;
      session.refresh_token = tokens->refresh_token;
      session.expires_at_timestamp = expiry_of(*tokens);
    }
  }
  // Comes after the exchange so that the theme request is handed a session with its tokens, if
  // there are any.
  session.theme = fetch_theme_with_session(app, session);
  // Saving comes before the tab cookie: when it fails, the chrome gets the error and no tab is
  // given a cookie for a session that was not stored.
  if (auto saved = save_session(app, session); !saved) return Error{saved.error()};

  // The tab web views live on the main thread; the answer is posted after
  // this, so the cookie is in place when the chrome hears of the sign-in.
  if (auto tab_cookie = session_cookie_for(app, session)) {
    // The lambda owns its cookie, since this function may have returned by the time it runs; app
    // is held by reference and must outlive it. The active tab is looked up only then, so a tab
    // switch in between is followed. Without an active tab nothing is set, and a failed set_cookie
    // does not undo the sign-in.
    app.shell.post_to_main([&app, tab_cookie = std::move(*tab_cookie)] {
      if (auto label = active_webview(app)) (void)app.shell.set_cookie(*label, tab_cookie);
    });
  }
  return qr_status("authenticated", session_reply(session), std::nullopt);
}

}  // namespace

Result<Json> start_qr_auth(App& app) {
  auto response = app.auth.client->send(
      json_request("POST", cloud_url(app, "/api/qr-login/session"), Json{{"base_url", app.cloud_base_url}}));
  if (!response) return error(failed_to_reach(app, response.error()));
  if (!response->success()) return error("Server returned HTTP " + status_text(response->status));
  auto body = response->text();
  if (!body) return error("Invalid server response: " + body.error());
  auto reply = read_reply(*body, RAW_SESSION);
  if (!reply) return error("Invalid server response: " + std::string(http_failure::DECODING));
  // A reply with a success status can still refuse; its own error text is then passed on when it
  // has one.
  if (!reply->ok) return error(reply->error.value_or("Failed to start auth session"));
  // Token, code and address are needed to go on, so each absence is an error of its own. The
  // picture and the lifetime fall back to an empty text and 300.
  if (!reply->token) return error("Missing token");
  if (!reply->code) return error("Missing PIN code");
  if (!reply->login_url) return error("Missing login URL");
  Json out = Json::object();
  out["token"] = *reply->token;
  out["code"] = *reply->code;
  out["login_url"] = *reply->login_url;
  out["qr_svg"] = reply->qr_svg.value_or("");
  out["expires_in"] = reply->expires_in.value_or(DEFAULT_QR_LIFETIME);
  return out;
}

Result<Json> poll_qr_auth(App& app, const std::string& token) {
  auto response =
      app.auth.client->send(cloud_request("GET", cloud_url(app, "/api/qr-login/status", {{"token", token}})));
  if (!response) return error("Failed to poll status: " + response.error());
  // The status code says nothing here: the body does.
  auto cookie = session_cookie_set_by(*response);
  auto body = response->text();
  if (!body) return error("Invalid status response: " + body.error());
  auto reply = read_reply(*body, RAW_STATUS);
  if (!reply) return error("Invalid status response: " + std::string(http_failure::DECODING));
  // Any other status goes to the chrome as the service wrote it, with a null session, and a cookie
  // found above is dropped.
  if (reply->status != "authenticated") return qr_status(reply->status, Json(), reply->error);
  return complete_sign_in(app, *reply, std::move(cookie));
}

}  // namespace orvi
