/*
 * Builds the cookie that carries a stored web session into a tab web view, and the matching one
 * that sign-out deletes. Setting starts from the stored session file, deletion from the configured
 * base URL alone.
 */
#include "auth/session_cookie.h"

#include "app/app.h"
#include "auth/session_file.h"
#include "common/url.h"

namespace orvi {
namespace {

std::optional<std::string> cloud_host(const App& app) {
  auto base = parse_url(app.cloud_base_url);
  if (!base || !base->host) return std::nullopt;
  return base->host;
}

}  // namespace

std::optional<shell::Cookie> session_cookie_for(const App& app, const StoredAuthSession& session) {
  if (!session.session_cookie || session.session_cookie->empty()) return std::nullopt;
  // Starting from the deletion cookie keeps name, domain and path the same in both. Cookies are
  // told apart by these three, so a difference would leave the set cookie behind at sign-out.
  auto cookie = session_cookie_to_delete(app);
  if (!cookie) return std::nullopt;
  cookie->value = *session.session_cookie;
  cookie->secure = true;
  cookie->http_only = true;
  return cookie;
}

void apply_session_cookie_to_webview(App& app, const std::string& label) {
  auto session = load_session(app);
  if (!session) return;
  if (auto cookie = session_cookie_for(app, *session)) (void)app.shell.set_cookie(label, *cookie);
}

std::optional<shell::Cookie> session_cookie_to_delete(const App& app) {
  auto host = cloud_host(app);
  if (!host) return std::nullopt;
  shell::Cookie cookie;
  cookie.name = "session";
  cookie.domain = std::move(*host);
  cookie.path = "/";
  return cookie;
}

}  // namespace orvi
