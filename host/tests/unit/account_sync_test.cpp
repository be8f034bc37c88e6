/*
 * Tests what a signed-in account shares with the cloud service: its theme name, its dashboard
 * background, the session cookie given to tabs, and the login pages opened in the outside browser.
 * Most tests save a session, script a route of the fake cloud and invoke a command as the chrome
 * page would. They then compare the answer as text, and often the stored session or the requests
 * the service received as well.
 */
#include <gtest/gtest.h>

#include "auth/session_file.h"
#include "auth/theme_sync.h"
#include "browser/browser_state.h"
#include "browser/open_page.h"
#include "support/cloud_app.h"

namespace orvi {
namespace {

using test::CloudApp;
using test::CloudReply;

// Makes one string of success and failure so that both compare alike: a JSON null reads "null", a
// JSON string keeps its quotes, and an error gets "failed: " in front.
std::string answer_of(const Result<Json>& answer) { return answer ? answer->dump() : "failed: " + answer.error(); }

// Saves a session at the fake service and returns the same value, so that a test can alter it and
// save it again. The theme starts as "old", which lets a test tell an untouched name from a newly
// stored one.
StoredAuthSession signed_in(CloudApp& f, std::optional<std::string> theme = "old") {
  StoredAuthSession s;
  s.server_url = f.cloud.base_url();
  s.user.username = "alice";
  s.access_token = "t0k3n";
  s.theme = std::move(theme);
  EXPECT_TRUE(save_session(f.app(), s).ok());
  return s;
}

// A plain name is trimmed, and a blank, missing or non-string one counts as none. The name
// "custom", in lower case, is answered from custom_settings instead: the last dark theme, else the
// last light one, else "dark".
TEST(ThemeSync, TheAccountsThemeNameIsReadThisWay) {
  CloudApp f;
  const auto session = signed_in(f);
  struct Case {
    CloudReply reply;
    std::optional<std::string> theme;
  };
  // One value of the wrong type spoils all of custom_settings: last_dark_theme 1 beside
  // last_light_theme "light" gives "dark", not "light". An empty dark name is still a name and is
  // answered as "". Leaving custom_settings out gives none, while null gives "dark".
  const std::vector<Case> cases = {
      {CloudReply::json({{"theme_name", "  nord  "}}), "nord"},
      {CloudReply::json({{"theme_name", "Custom"}}), "Custom"},
      {CloudReply::json({{"theme_name", " "}}), std::nullopt},
      {CloudReply::json({{"theme_name", 3}}), std::nullopt},
      {CloudReply::json({{"name", "nord"}}), std::nullopt},
      {CloudReply::json({"nord"}), std::nullopt},
      {CloudReply::html("<p>nord"), std::nullopt},
      {CloudReply::json({{"theme_name", "nord"}}, 401), std::nullopt},
      {CloudReply::json({{"theme_name", "custom"},
                         {"custom_settings", {{"last_light_theme", "light"}, {"last_dark_theme", "dim"}}}}),
       "dim"},
      {CloudReply::json({{"theme_name", "custom"}, {"custom_settings", {{"last_light_theme", "light"}}}}), "light"},
      {CloudReply::json({{"theme_name", "custom"}, {"custom_settings", {{"last_dark_theme", ""}}}}), ""},
      {CloudReply::json(
           {{"theme_name", "custom"}, {"custom_settings", {{"last_dark_theme", 1}, {"last_light_theme", "light"}}}}),
       "dark"},
      {CloudReply::json({{"theme_name", "custom"}, {"custom_settings", Json::object()}}), "dark"},
      {CloudReply::json({{"theme_name", "custom"}, {"custom_settings", nullptr}}), "dark"},
      {CloudReply::json({{"theme_name", "custom"}}), std::nullopt},
  };
  for (const auto& c : cases) {
    f.cloud.on("GET", "/api/theme", c.reply);
    EXPECT_EQ(fetch_theme_with_session(f.app(), session), c.theme) << c.reply.body;
  }
  EXPECT_EQ(f.cloud.requests().at(0).header("Authorization"), "Bearer t0k3n");
}

TEST(ThemeSync, SyncStoresTheNameItAnswers) {
  CloudApp f;
  EXPECT_EQ(answer_of(f.invoke("sync_server_theme")), "failed: Not signed in");
  EXPECT_EQ(answer_of(f.invoke("push_server_theme", {{"themeName", "nord"}})), "failed: Not signed in");
  // Both commands are refused for want of a session, before any request goes out.
  EXPECT_TRUE(f.cloud.requests().empty());

  signed_in(f);
  f.cloud.on("GET", "/api/theme", CloudReply::json({{"theme_name", " "}}));
  EXPECT_EQ(answer_of(f.invoke("sync_server_theme")), "failed: Failed to fetch theme from Nimbrel");
  // A fetch that yields no name leaves the stored one alone. The empty name below is a real
  // answer, so it does replace "old".
  EXPECT_EQ(load_session(f.app())->theme, "old");
  f.cloud.on("GET", "/api/theme",
             CloudReply::json({{"theme_name", "custom"}, {"custom_settings", {{"last_dark_theme", ""}}}}));
  EXPECT_EQ(answer_of(f.invoke("sync_server_theme")), R"("")");
  EXPECT_EQ(load_session(f.app())->theme, "");
}

// The push does not trim as the fetch does: " nord " is sent and stored with its blanks. The name
// is stored only after a success status, so the 500 leaves "old" in place.
TEST(ThemeSync, PushStoresTheNameOnceTheServiceTakesIt) {
  CloudApp f;
  signed_in(f);
  f.cloud.on("POST", "/api/theme", CloudReply::json({{"error", "boom"}}, 500));
  EXPECT_EQ(answer_of(f.invoke("push_server_theme", {{"themeName", " nord "}})),
            "failed: Nimbrel returned HTTP 500 Internal Server Error");
  EXPECT_EQ(load_session(f.app())->theme, "old");
  // A 204 has no body, so success must not depend on reading one.
  f.cloud.on("POST", "/api/theme", CloudReply::text("", 204));
  EXPECT_EQ(answer_of(f.invoke("push_server_theme", {{"themeName", " nord "}})), "null");
  EXPECT_EQ(load_session(f.app())->theme, " nord ");
  EXPECT_EQ(f.cloud.requests().back().body, R"({"theme_name":" nord "})");

  auto no_credential = *load_session(f.app());
  // A session without a token still counts as signed in, hence an error other than "Not signed
  // in".
  no_credential.access_token.reset();
  ASSERT_TRUE(save_session(f.app(), no_credential).ok());
  EXPECT_EQ(answer_of(f.invoke("push_server_theme", {{"themeName", "x"}})), "failed: Not authenticated");

  // A token the service handed out that cannot stand in a header is never sent.
  auto unsendable = no_credential;
  unsendable.access_token = "t0k\r\nX-Injected: 1";
  ASSERT_TRUE(save_session(f.app(), unsendable).ok());
  // Drops the earlier requests, so that the empty list below speaks for this push alone.
  f.cloud.clear_requests();
  EXPECT_EQ(answer_of(f.invoke("push_server_theme", {{"themeName", "x"}})),
            "failed: Failed to update Nimbrel theme: builder error");
  EXPECT_TRUE(f.cloud.requests().empty());

  // Nothing is expected to listen on port 1, so the connection itself fails. The session is saved
  // anew because the stored one holds the token that cannot be sent.
  f.app().cloud_base_url = "http://127.0.0.1:1";
  signed_in(f);
  EXPECT_EQ(answer_of(f.invoke("push_server_theme", {{"themeName", "x"}})),
            "failed: Failed to update Nimbrel theme: error sending request for url (http://127.0.0.1:1/api/theme)");
}

// Plays a theme fetch that ends late: `session` is what it began with, while the store by then
// holds nothing, and later bob's session. The name must be dropped in both cases.
TEST(ThemeSync, AThemeArrivingAfterASignOutDoesNotSignTheUserInAgain) {
  CloudApp f;
  const auto session = signed_in(f);
  ASSERT_TRUE(f.invoke("logout_auth").ok());
  store_session_theme(f.app(), session, "nord");
  EXPECT_EQ(load_session(f.app()), std::nullopt);

  // Nor does it overwrite another sign-in made meanwhile.
  auto other = session;
  other.user.username = "bob";
  other.access_token = "other";
  ASSERT_TRUE(save_session(f.app(), other).ok());
  store_session_theme(f.app(), session, "nord");
  // Compares the whole session, so bob's theme must still be the "old" he was saved with.
  EXPECT_EQ(load_session(f.app()), other);
}

// Missing fields take their defaults, but one field of the wrong type resets the whole background:
// enabled true with blur "12" answers enabled false. A custom_url that begins with a slash gets
// the service's base URL in front; a full address, or a path without that slash, stays as it is.
TEST(BackgroundSync, TheAccountsBackgroundWithDefaultsForWhatDoesNotRead) {
  CloudApp f;
  EXPECT_EQ(answer_of(f.invoke("sync_server_background")), "failed: Not signed in");
  signed_in(f);
  const std::string base = f.cloud.base_url();
  const std::string defaults = R"({"enabled":false,"preset":"","custom_url":"","blur":0.0,"opacity":0.0})";
  struct Case {
    CloudReply reply;
    std::string answer;
  };
  // An array gives the fields by position: true and "aurora" set enabled and preset, while six
  // values are too many for five fields and give the defaults. Of a key given twice the last value
  // counts, and that case is written as text because a JSON object would keep just one. A body
  // that is not JSON, or an error status, fails the command instead of giving defaults.
  const std::vector<Case> cases = {
      {CloudReply::json({{"background", {{"enabled", true}, {"custom_url", "/media/a.jpg"}}}}),
       R"({"enabled":true,"preset":"","custom_url":")" + base + R"(/media/a.jpg","blur":0.0,"opacity":0.0})"},
      {CloudReply::json({{"background", {{"custom_url", "https://cdn.example/a.jpg"}, {"blur", 12}}}}),
       R"({"enabled":false,"preset":"","custom_url":"https://cdn.example/a.jpg","blur":12.0,"opacity":0.0})"},
      {CloudReply::json({{"background", {{"custom_url", "media/a.jpg"}, {"opacity", 40.5}}}}),
       R"({"enabled":false,"preset":"","custom_url":"media/a.jpg","blur":0.0,"opacity":40.5})"},
      {CloudReply::json({{"background", {true, "aurora"}}}),
       R"({"enabled":true,"preset":"aurora","custom_url":"","blur":0.0,"opacity":0.0})"},
      {CloudReply::text(R"({"background":{"preset":"a","preset":"b"}})"),
       R"({"enabled":false,"preset":"b","custom_url":"","blur":0.0,"opacity":0.0})"},
      {CloudReply::json(Json::object()), defaults},
      {CloudReply::json({{"background", nullptr}}), defaults},
      {CloudReply::json({{"background", {{"enabled", true}, {"blur", "12"}}}}), defaults},
      {CloudReply::json({{"background", {true, "a", "", 1, 2, 3}}}), defaults},
      {CloudReply::json({1, 2}), defaults},
      {CloudReply::text("7"), defaults},
      {CloudReply::html("<p>down"), "failed: error decoding response body"},
      {CloudReply::json({{"background", nullptr}}, 401), "failed: Nimbrel returned HTTP 401 Unauthorized"},
  };
  for (const auto& c : cases) {
    f.cloud.on("GET", "/api/dashboard/config", c.reply);
    EXPECT_EQ(answer_of(f.invoke("sync_server_background")), c.answer) << c.reply.body;
  }
  for (const auto& r : f.cloud.requests()) {
    EXPECT_EQ(r.header("Authorization"), "Bearer t0k3n");
    EXPECT_EQ(r.header_count("Origin"), 0u);
  }
}

// The command's argument may take the same two forms as the service's reply, but a bare string is
// refused with an error.
TEST(BackgroundSync, TheStoredBackgroundReadsAsAnObjectOrItsValues) {
  CloudApp f;
  auto state = f.invoke("set_background", {{"background", {true, "aurora"}}});
  ASSERT_TRUE(state.ok()) << state.error();
  EXPECT_EQ((*state)["background"].dump(),
            R"({"enabled":true,"preset":"aurora","custom_url":"","blur":0.0,"opacity":0.0})");
  // Reads the state again, to show that the change was kept and not merely answered.
  EXPECT_EQ(load_state(f.app()).background->preset, "aurora");
  EXPECT_EQ(answer_of(f.invoke("set_background", {{"background", "aurora"}})),
            "failed: invalid args `background` for command `set_background`: invalid type: string \"aurora\", "
            "expected struct DashboardBackground");
}

// The last argument of navigate_to makes the tab private. A web view's label is the tab's with
// "browser-tab-" in front, so "tab-1" is found as "browser-tab-tab-1". The same tab is used
// throughout, which shows that the stored cookie is looked up at a later navigation too, not just
// when the tab is made.
TEST(SessionCookie, ANonPrivateTabGetsTheStoredCookieBeforeItLoads) {
  CloudApp f;
  f.open_main_window();
  ASSERT_TRUE(navigate_to(f.app(), "https://example.com/", "tab-1", false).ok());
  EXPECT_TRUE(f.shell().webview("browser-tab-tab-1").cookies.empty());  // nothing stored

  auto session = signed_in(f);
  session.session_cookie = "";
  ASSERT_TRUE(save_session(f.app(), session).ok());
  ASSERT_TRUE(navigate_to(f.app(), "https://example.com/b", "tab-1", false).ok());
  EXPECT_TRUE(f.shell().webview("browser-tab-tab-1").cookies.empty());  // an empty cookie is none

  session.session_cookie = "c00k1e";
  ASSERT_TRUE(save_session(f.app(), session).ok());
  ASSERT_TRUE(navigate_to(f.app(), "https://example.com/c", "tab-1", false).ok());
  ASSERT_TRUE(navigate_to(f.app(), "https://example.com/", "tab-2", true).ok());
  EXPECT_EQ(f.shell().webview("browser-tab-tab-1").cookies,
            (std::vector<shell::Cookie>{{"session", "c00k1e", "127.0.0.1", "/", true, true}}));
  EXPECT_TRUE(f.shell().webview("browser-tab-tab-2").cookies.empty());
}

// The scheme must be https and the host must equal that of cloud_base_url, while the port may
// differ. The host is compared as a whole, so a longer name that contains it, or its appearance in
// a query, does not count.
TEST(OpenAuthInBrowser, OnlyTheServicesOwnHttpsPagesOpen) {
  test::FakeApp f;
  f.app().cloud_base_url = "https://nimbrel.example";
  struct Case {
    std::string url;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"https://nimbrel.example/login?qr=1", "null"},
      {"https://NIMBREL.example/login", "null"},
      {"https://nimbrel.example:8443/login", "null"},
      // What was checked is what opens: the address as the parser read it,
      // without the blanks, tabs and line breaks another reader might not drop.
      {" https://nimbrel.example/lo\tgin?qr=\n1 ", "null"},
      {"http://nimbrel.example/login", "failed: Blocked non-Nimbrel auth URL"},
      {"https://evil.nimbrel.example/login", "failed: Blocked non-Nimbrel auth URL"},
      {"https://nimbrel.example.evil/login", "failed: Blocked non-Nimbrel auth URL"},
      {"https://evil.example/?u=https://nimbrel.example", "failed: Blocked non-Nimbrel auth URL"},
      {"nimbrel.example/login", "failed: Invalid URL: relative URL without a base"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(answer_of(f.invoke("open_auth_in_browser", {{"url", c.url}})), c.answer) << c.url;
  // Four of the nine addresses open, in the order of the cases. The second has its host in lower
  // case, and the fourth has lost its outer blanks and its inner tab and line break.
  EXPECT_EQ(f.opener().opened_urls,
            (std::vector<std::string>{"https://nimbrel.example/login?qr=1", "https://nimbrel.example/login",
                                      "https://nimbrel.example:8443/login", "https://nimbrel.example/login?qr=1"}));
  f.opener().fail_with = "no browser";
  EXPECT_EQ(answer_of(f.invoke("open_auth_in_browser", {{"url", "https://nimbrel.example/"}})),
            "failed: Failed to open browser: no browser");
}

}  // namespace
}  // namespace orvi
