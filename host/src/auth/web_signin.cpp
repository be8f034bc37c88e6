/*
 * Turns a web sign-in found in a tab into a stored session. sync_webview_auth drives the steps: it
 * finds the session cookie, compares it with the stored session, loads the dashboard with it,
 * reads the user from the page's attributes and trades the page's CSRF token for API tokens. The
 * username is required, while the user id, theme and tokens may be missing. The page is searched
 * as plain text, not parsed as HTML.
 */
#include "auth/web_signin.h"

#include <chrono>
#include <limits>

#include "app/app.h"
#include "app/record_reader.h"
#include "auth/cloud_api.h"
#include "auth/session_file.h"
#include "browser/active_tab.h"
#include "browser/tab_cookies.h"
#include "common/text.h"
#include "common/url.h"

namespace orvi {
namespace {

using Reader = RecordReader;

constexpr std::string_view SESSION_COOKIE = "session";

constexpr Field<NativeTokenResponse> TOKEN_FIELDS[] = {
    {"access_token", false, [](Reader& r, NativeTokenResponse& t) { return r.text_or_null(t.access_token); }},
    {"refresh_token", false, [](Reader& r, NativeTokenResponse& t) { return r.text_or_null(t.refresh_token); }},
    {"expires_in", false, [](Reader& r, NativeTokenResponse& t) { return r.integer_or_null(t.expires_in); }},
};
constexpr RecordShape<NativeTokenResponse> TOKENS{"NativeTokenResponse", TOKEN_FIELDS};

std::optional<std::string> trimmed_or_none(std::string_view text) {
  const auto trimmed = trim(text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The text between `from` and the next double quote, trimmed.
std::optional<std::string> quoted_value(std::string_view page, std::size_t from) {
  const auto end = page.find('"', from);
  // Without a closing quote, as in a page cut short, there is no value rather than the rest of the
  // page.
  if (end == std::string_view::npos) return std::nullopt;
  return trimmed_or_none(page.substr(from, end - from));
}

// The first non-empty cookie `session` among a web view's cookies.
std::optional<std::string> session_cookie_of(App& app, const std::string& label) {
  if (is_private_view(app, label)) return std::nullopt;  // a private sign-in stays off the disk
  auto cookies = cookies_from_main(app, label, app.cloud_base_url);
  if (!cookies) return std::nullopt;
  for (const auto& cookie : *cookies) {
    if (cookie.name == SESSION_COOKIE && !cookie.value.empty()) return cookie.value;
  }
  return std::nullopt;
}

// The active tab's cookie, else the first any tab web view holds.
std::optional<std::string> find_session_cookie(App& app) {
  for (const auto& label : tab_labels_one_a_cookie_store_from_main(app, tab_label(active_tab_id(app)))) {
    if (auto found = session_cookie_of(app, label)) return found;
  }
  return std::nullopt;
}

std::optional<NativeTokenResponse> read_tokens(std::string_view body) {
  auto reader = RecordReader::parse(body);
  if (!reader) return std::nullopt;
  NativeTokenResponse tokens;
  if (!reader->record_or_values(tokens, TOKENS, 0)) return std::nullopt;
  return tokens;
}

}  // namespace

std::optional<std::string> extract_html_attr(std::string_view page, std::string_view name) {
  // The equals sign and quote are part of the search, so "data-server-user" does not match
  // data-server-username="ann".
  const std::string needle = std::string(name) + "=\"";
  const auto at = page.find(needle);
  if (at == std::string_view::npos) return std::nullopt;
  return quoted_value(page, at + needle.size());
}

std::optional<std::string> extract_csrf_token(std::string_view page) {
  constexpr std::string_view NAME = "name=\"csrf-token\"";
  constexpr std::string_view CONTENT = "content=\"";
  const auto name_at = page.find(NAME);
  if (name_at == std::string_view::npos) return std::nullopt;
  // The search starts at the name, so the content of earlier elements is passed over: <meta
  // name="csrf-token" content=" abc "> gives "abc".
  const auto content_at = page.find(CONTENT, name_at);
  if (content_at == std::string_view::npos) return std::nullopt;
  return quoted_value(page, content_at + CONTENT.size());
}

std::optional<std::int64_t> parse_user_id(std::string_view text) {
  // At most one sign is taken: "+5" gives 5 and "-5" gives -5, while "--5", "-" and empty text
  // give none.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulated as a negative number, which reaches the lowest value too.
  constexpr std::int64_t LOWEST = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Checked before the multiplication, since signed overflow is undefined. Division rounds
    // toward zero, so the bound is exact: after 922337203685477580, a final 8 still fits as the
    // lowest value, but a 9 is refused.
    if (value < (LOWEST + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (negative) return value;
  // The lowest value has no positive counterpart in 64 bits, so 9223372036854775808 is valid only
  // with a minus sign.
  if (value == LOWEST) return std::nullopt;
  return -value;
}

std::optional<NativeTokenResponse> exchange_native_tokens_with_cookie(const App& app, const HttpClient& client,
                                                                      const std::string& csrf_token,
                                                                      const std::optional<std::string>& cookie) {
  HttpRequest request = cloud_request("POST", cloud_url(app, "/api/auth/native-token"));
  request.headers.emplace_back("X-CSRF-Token", csrf_token);
  request.headers.emplace_back("Origin", app.cloud_base_url);
  // The value goes out as given, so it must be a whole header value such as "session=abc", not the
  // bare cookie value.
  if (cookie) request.headers.emplace_back("Cookie", *cookie);
  auto response = client.send(request);
  if (!response || !response->success()) return std::nullopt;
  auto body = response->text();
  if (!body) return std::nullopt;
  return read_tokens(*body);
}

std::optional<NativeTokenResponse> exchange_native_tokens(const App& app, const HttpClient& client,
                                                          const std::string& csrf_token) {
  return exchange_native_tokens_with_cookie(app, client, csrf_token, std::nullopt);
}

std::optional<std::int64_t> expiry_of(const NativeTokenResponse& tokens) {
  if (!tokens.expires_in) return std::nullopt;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) return std::nullopt;
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  std::int64_t at = 0;
  // A lifetime of 3600 at second 1000 gives 4600. The sum is checked because the lifetime comes
  // from the service and may be any 64-bit number.
  if (__builtin_add_overflow(now, *tokens.expires_in, &at)) return std::nullopt;
  return at;
}

// Blocks on network requests and on reading the tabs' cookies. An outcome of none does not remove
// the stored session; the file changes only at the final save.
std::optional<StoredAuthSession> sync_webview_auth(App& app) {
  if (!parse_url(app.cloud_base_url)) return std::nullopt;
  const auto cookie = find_session_cookie(app);
  // Without a web cookie the stored session stands.
  if (!cookie) return load_session(app);
  // The same cookie with a known user needs no request. Going on would also replace the record
  // with a new one, losing members the dashboard does not supply here, such as the display name.
  if (auto stored = load_session(app); stored && stored->session_cookie == cookie && !stored->user.username.empty()) {
    return stored;
  }

  auto client = per_call_client();
  if (!client) return std::nullopt;
  const std::string cookie_header = "session=" + *cookie;
  HttpRequest dashboard = cloud_request("GET", cloud_url(app, "/"));
  dashboard.headers.emplace_back("Cookie", cookie_header);
  auto response = (*client)->send(dashboard);
  if (!response) return std::nullopt;
  const auto final_url = parse_url(response->final_url);
  // A rejected cookie can end in a redirect to a login page that itself loads successfully, so the
  // final address is checked as well as the status. Either sign leaves the stored session in
  // force.
  if ((final_url && final_url->path.starts_with("/login")) || !response->success()) return load_session(app);
  auto page = response->text();
  if (!page) return std::nullopt;

  // Built from nothing, not from the stored session, so tokens of an earlier sign-in cannot mix
  // with the new user.
  StoredAuthSession session;
  session.server_url = app.cloud_base_url;
  auto username = extract_html_attr(*page, "data-server-username");
  // An empty username would read as signed out, so a page without one saves nothing.
  if (!username) return std::nullopt;
  session.user.username = std::move(*username);
  if (auto id = extract_html_attr(*page, "data-server-user-id")) session.user.id = parse_user_id(*id);
  session.theme = extract_html_attr(*page, "data-server-theme");
  session.session_cookie = *cookie;
  // Tokens are an extra: without a CSRF token, or when the exchange fails, the session is still
  // saved with its cookie alone.
  if (auto csrf = extract_csrf_token(*page)) {
    if (auto tokens = exchange_native_tokens_with_cookie(app, **client, *csrf, cookie_header)) {
      session.access_token = tokens->access_token;
      session.refresh_token = tokens->refresh_token;
      session.expires_at_timestamp = expiry_of(*tokens);
    }
  }
  (void)save_session(app, session);
  // Returned even when the save failed; the next call then finds no matching stored cookie and
  // repeats the requests.
  return session;
}

}  // namespace orvi
