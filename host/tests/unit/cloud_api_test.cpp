/*
 * Checks how account requests get their credential, how error replies become text, when a stored
 * session is answered as it is, and which headers go out. The first two tests call the functions
 * directly with tables of cases. The later ones use a local cloud that records each request, so a
 * test can assert on what was sent or that nothing was. The header test must sign in first,
 * because the theme and background calls use the token obtained there.
 */
#include <gtest/gtest.h>

#include "auth/cloud_api.h"
#include "auth/http_status.h"
#include "auth/session_file.h"
#include "fixtures/nimbrel_service.h"
#include "support/cloud_app.h"

namespace orvi {
namespace {

using test::CloudApp;
using test::CloudReply;
using test::CloudRequest;
using test::NimbrelService;

// Keeps an absent credential apart from an empty one, as the tests need both. The server address
// uses the reserved .invalid domain, which never resolves, so a stray request to it cannot reach a
// real host.
StoredAuthSession with_credentials(std::optional<std::string> access_token, std::optional<std::string> cookie) {
  StoredAuthSession s;
  s.server_url = "https://cloud.invalid";
  s.user.username = "alice";
  s.access_token = std::move(access_token);
  s.session_cookie = std::move(cookie);
  return s;
}

// The token wins when both are set. An empty string counts as absent and falls through to the next
// choice, while a token of two blanks is still sent.
TEST(CloudApi, ARequestCarriesTheTokenElseTheCookieElseNothing) {
  struct Case {
    std::optional<std::string> access_token;
    std::optional<std::string> cookie;
    std::optional<std::pair<std::string, std::string>> header;  // none: "Not authenticated"
  };
  const std::vector<Case> cases = {
      {"t0k3n", "c00k1e", std::pair{"Authorization", "Bearer t0k3n"}},
      {"", "c00k1e", std::pair{"Cookie", "session=c00k1e"}},
      {std::nullopt, "c00k1e", std::pair{"Cookie", "session=c00k1e"}},
      {"  ", std::nullopt, std::pair{"Authorization", "Bearer   "}},  // blanks are not nothing
      {"", "", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    HttpRequest request;
    // A header set beforehand has to survive, in front of the added one.
    request.headers = {{"X-Kept", "1"}};
    auto applied = apply_auth_headers(request, with_credentials(c.access_token, c.cookie));
    // A failed result holds no request, so the header check below has to be skipped.
    if (!c.header) {
      ASSERT_FALSE(applied.ok());
      EXPECT_EQ(applied.error(), "Not authenticated");
      continue;
    }
    ASSERT_TRUE(applied.ok());
    // Compares the whole list, so a lost header and a second credential both fail.
    EXPECT_EQ(applied->headers, (HttpHeaders{{"X-Kept", "1"}, *c.header})) << c.access_token.value_or("-");
  }
}

// A usable error_description is taken first, then error, and the text is not trimmed. If
// error_description is present but blank or not a string, error is not tried: the answer is the
// status line with the raw body.
TEST(CloudApi, TheServicesOwnErrorTextElseTheStatusAndBody) {
  struct Case {
    long status;
    std::string body;
    std::string text;
  };
  // The last row repeats a key, and the later value counts. The array in the 404 row holds the
  // word error but is no object, so its body is quoted whole.
  const std::vector<Case> cases = {
      {400, R"({"error_description":"Quote too long","error":"invalid"})", "Quote too long"},
      {400, R"({"error":"  spaced out  "})", "  spaced out  "},
      {400, R"({"error_description":" ","error":"usable"})",
       "Server returned HTTP 400 Bad Request: {\"error_description\":\" \",\"error\":\"usable\"}"},
      {403, R"({"error_description":7,"error":"usable"})",
       "Server returned HTTP 403 Forbidden: {\"error_description\":7,\"error\":\"usable\"}"},
      {404, R"(["error"])", "Server returned HTTP 404 Not Found: [\"error\"]"},
      {500, "plain failure", "Server returned HTTP 500 Internal Server Error: plain failure"},
      {502, "", "Server returned HTTP 502 Bad Gateway: "},
      {599, R"({"message":"x"})", "Server returned HTTP 599 <unknown status code>: {\"message\":\"x\"}"},
      {422, R"({"error":"first","error":"last"})", "last"},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_api_error(c.status, c.body), c.text) << c.body;
  EXPECT_EQ(status_text(203), "203 Non Authoritative Information");
  EXPECT_EQ(status_text(418), "418 I'm a teapot");
}

TEST(CloudApi, EnsureSessionAnswersAStoredCredentialWithoutAskingAnyone) {
  CloudApp f;
  auto expired = with_credentials("t0k3n", std::nullopt);
  expired.expires_at_timestamp = 1;  // long past: never compared with the clock
  ASSERT_TRUE(save_session(f.app(), expired).ok());
  // The whole record must come back equal, with the expired timestamp still in it.
  EXPECT_EQ(ensure_session(f.app()), expired);

  // Without a credential the tabs are searched; without a tab cookie the
  // stored record comes back as it is.
  const auto no_credential = with_credentials("", "");
  ASSERT_TRUE(save_session(f.app(), no_credential).ok());
  // The tab shows the cloud's own page but holds no session cookie, so the search has a candidate
  // and still finds nothing.
  f.open_tab_view("browser-tab-tab-1", f.cloud.url("/"));
  EXPECT_EQ(f.on_worker<std::optional<StoredAuthSession>>([&] { return ensure_session(f.app()); }), no_credential);
  // Covers both calls above: neither the stored credential nor the fruitless search contacts the
  // cloud.
  EXPECT_TRUE(f.cloud.requests().empty());
}

// What each call of the account sends: its one credential, the user agent,
// an Origin only where it changes data, one Cookie line, no Expect.
TEST(CloudApi, EveryCallSendsItsHeadersAndNoMore) {
  CloudApp f;
  NimbrelService service(f.cloud);
  f.open_main_window();
  auto started = f.invoke("start_qr_auth");
  ASSERT_TRUE(started.ok()) << started.error();
  // Confirmed before the poll, so that a single poll answers authenticated. That poll also leads
  // to the page load and the native-token request expected below.
  service.confirm_qr_sign_ins();
  auto polled = f.invoke("poll_qr_auth", {{"token", (*started)["token"]}});
  ASSERT_TRUE(polled.ok()) << polled.error();
  ASSERT_EQ((*polled)["status"], "authenticated");
  ASSERT_TRUE(f.invoke("sync_server_theme").ok());
  ASSERT_TRUE(f.invoke("push_server_theme", {{"themeName", "nord"}}).ok());
  ASSERT_TRUE(f.invoke("sync_server_background").ok());

  // Headers in present must occur exactly once, those in absent not at all.
  struct Expected {
    std::string method;
    std::string path;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::vector<Expected> expected = {
      {"POST", "/api/qr-login/session", {"Content-Type"}, {"Origin", "Authorization", "Cookie"}},
      {"GET", "/api/qr-login/status", {}, {"Origin", "Authorization", "Cookie"}},
      // The jar carries the web session that the status reply set.
      {"GET", "/", {"Cookie"}, {"Origin", "Authorization"}},
      {"POST", "/api/auth/native-token", {"X-CSRF-Token", "Origin", "Cookie"}, {"Authorization"}},
      {"GET", "/api/theme", {"Authorization"}, {"Origin", "Cookie"}},
      {"POST", "/api/theme", {"Authorization", "Origin", "Content-Type"}, {"Cookie"}},
      {"GET", "/api/dashboard/config", {"Authorization"}, {"Origin", "Cookie"}},
  };
  for (const auto& e : expected) {
    const auto requests = f.cloud.requests_to(e.method, e.path);
    // Without this, a call that was never sent would pass, as the loop below would have nothing to
    // check.
    ASSERT_FALSE(requests.empty()) << e.method << " " << e.path;
    for (const CloudRequest& r : requests) {
      const std::string what = e.method + " " + e.path;
      EXPECT_EQ(r.header("User-Agent"), "RedeVazezir/0.1.0") << what;
      EXPECT_EQ(r.header_count("Expect"), 0u) << what;
      EXPECT_LE(r.header_count("Cookie"), 1u) << what;
      for (const auto& name : e.present) EXPECT_EQ(r.header_count(name), 1u) << what << " " << name;
      for (const auto& name : e.absent) EXPECT_EQ(r.header_count(name), 0u) << what << " " << name;
      // A missing header is replaced by the expected value and passes here; whether it must be
      // there is decided by the lists above. The same goes for Content-Type.
      EXPECT_EQ(r.header("Origin").value_or(f.cloud.base_url()), f.cloud.base_url()) << what;
      EXPECT_EQ(r.header("Content-Type").value_or("application/json"), "application/json") << what;
    }
  }
  // This body is compared byte for byte, the next one as parsed JSON, where spacing and key order
  // do not matter.
  EXPECT_EQ(f.cloud.requests_to("POST", "/api/theme").at(0).body, R"({"theme_name":"nord"})");
  EXPECT_EQ(f.cloud.requests_to("POST", "/api/qr-login/session").at(0).json(),
            nlohmann::json({{"base_url", f.cloud.base_url()}}));
}

}  // namespace
}  // namespace orvi
