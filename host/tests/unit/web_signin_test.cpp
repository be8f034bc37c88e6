/*
 * Checks how a web sign-in held in a tab's cookie becomes a saved session. Three tables cover the
 * parsers for page attributes, the CSRF token and user ids. The fixture tests then run
 * sync_webview_auth against a scripted cloud service: a tab's cookie is sent with GET /, the page
 * gives the user and CSRF token, and a POST exchanges them for tokens. Cookies and replies must be
 * set up before adopt() is called; afterwards the tests compare the returned session, the saved
 * file and the requests received.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "auth/session_file.h"
#include "auth/web_signin.h"
#include "browser/active_tab.h"
#include "support/cloud_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using test::CloudApp;
using test::CloudReply;
using test::CloudRequest;

// The lookup is a plain text search, not HTML parsing: a match inside a comment wins, case and
// double quotes matter, and entities stay encoded. A value that is blank after trimming counts as
// absent, not as an empty string.
TEST(WebSignIn, AttributesAreTheFirstQuotedValueTrimmed) {
  struct Case {
    std::string page;
    std::optional<std::string> value;
  };
  const std::vector<Case> cases = {
      {R"(<body data-server-username="  alice  ">)", "alice"},
      {R"(<body data-server-username="   ">)", std::nullopt},
      {R"(<!-- data-server-username="ghost" --><body data-server-username="alice">)", "ghost"},
      {R"(<body data-server-username='alice'>)", std::nullopt},
      {R"(<body DATA-SERVER-USERNAME="alice">)", std::nullopt},
      {R"(<body data-server-username="unterminated)", std::nullopt},
      {R"(<body data-server-username="a&amp;b">)", "a&amp;b"},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_html_attr(c.page, "data-server-username"), c.value) << c.page;
}

// The search runs forward from the name and may cross into another tag, so the second row yields
// "next" from an unrelated meta element. A content attribute placed before the name is not seen.
TEST(WebSignIn, TheCsrfTokenIsTheContentAfterTheName) {
  struct Case {
    std::string page;
    std::optional<std::string> token;
  };
  const std::vector<Case> cases = {
      {R"(<meta name="csrf-token" content=" abc ">)", "abc"},
      {R"(<meta content="first" name="csrf-token"><meta name="x" content="next">)", "next"},
      {R"(<meta content="first" name="csrf-token">)", std::nullopt},
      {R"(<meta name='csrf-token' content="abc">)", std::nullopt},
      {R"(<meta name="csrf-token" content="">)", std::nullopt},
      {R"(<meta name="csrf-token" content="abc)", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_csrf_token(c.page), c.token) << c.page;
}

// The whole text must be one number with at most one sign. 9223372036854775808 is one past
// INT64_MAX and gives no id instead of wrapping or being clamped.
TEST(WebSignIn, UserIdsAreSignedDecimalIntegers) {
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
      {"42", 42},
      {"+42", 42},
      {"-7", -7},
      {"0", 0},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"4 2", std::nullopt},
      {"42.0", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"+-4", std::nullopt},
      {"0x2a", std::nullopt},
  };
  for (const auto& [text, id] : cases) EXPECT_EQ(parse_user_id(text), id) << text;
}

// A tab web view that holds the cloud service's cookies.
class WebSignInFlow : public testing::Test {
 protected:
  void SetUp() override { host = f.cloud.base_url().substr(std::string("http://").size(), 9); }

  // Opens the view only on the first call for a tab, so a second call changes the cookie in the
  // same view. The ASSERT leaves this helper only; the calling test runs on.
  void tab_with_cookie(const std::string& tab, const std::string& value, bool is_private = false) {
    const std::string label = tab_label(tab);
    if (!f.shell().has_webview(label)) f.open_tab_view(label, f.cloud.url("/"));
    note_view_privacy(f.app(), label, is_private);
    ASSERT_TRUE(f.shell().set_cookie(label, {"session", value, host, "/", false, true}).ok());
  }

  void dashboard(const std::string& page) { f.cloud.on("GET", "/", CloudReply::html(page)); }

  std::optional<StoredAuthSession> adopt() {
    return f.on_worker<std::optional<StoredAuthSession>>([this] { return sync_webview_auth(f.app()); });
  }

  // Returns exactly what it saved, so a test can compare whole sessions. The theme "stored"
  // differs from the page's "nord", which tells a kept session from one built afresh.
  StoredAuthSession stored(const std::string& cookie, const std::string& username) {
    StoredAuthSession s;
    s.server_url = f.cloud.base_url();
    s.user.username = username;
    s.session_cookie = cookie;
    s.theme = "stored";
    EXPECT_TRUE(save_session(f.app(), s).ok());
    return s;
  }

  CloudApp f;
  std::string host;  // 127.0.0.1
  // The blanks around the username carry the trimming rule through the whole flow, where "alice"
  // is expected.
  const std::string PAGE = R"(<html><head><meta name="csrf-token" content="csrf-1"></head>
    <body data-server-username=" alice " data-server-user-id="42" data-server-theme="nord">)";
};

TEST_F(WebSignInFlow, TheActiveTabsCookieIsExchangedForTokensAndSaved) {
  // A second tab with a different cookie shows that the active tab is preferred over the one
  // opened first.
  tab_with_cookie("tab-1", "other");
  tab_with_cookie("tab-2", "active");
  set_active_tab_id(f.app(), "tab-2");
  dashboard(PAGE);
  // The reply has an unknown key and no refresh_token: the first must be ignored and the second
  // must leave the field empty.
  f.cloud.on("POST", "/api/auth/native-token",
             CloudReply::json({{"access_token", "acc"}, {"expires_in", 3600}, {"extra", true}}));

  // The expiry is the clock at the time of the exchange plus expires_in, so the call is bracketed
  // by two readings. With 1000 before and 1001 after, 4600 and 4601 both pass.
  const auto before =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  auto session = adopt();
  const auto after =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->server_url, f.cloud.base_url());
  EXPECT_EQ(session->user, (AuthUser{42, "alice", std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(session->access_token, "acc");
  EXPECT_EQ(session->refresh_token, std::nullopt);
  ASSERT_TRUE(session->expires_at_timestamp.has_value());
  EXPECT_GE(*session->expires_at_timestamp, before + 3600);
  EXPECT_LE(*session->expires_at_timestamp, after + 3600);
  EXPECT_EQ(session->session_cookie, "active");
  EXPECT_EQ(session->theme, "nord");
  // Reading the session back shows that the file holds the same session that was returned.
  EXPECT_EQ(load_session(f.app()), session);

  const auto page = f.cloud.requests_to("GET", "/").at(0);
  EXPECT_EQ(page.header("Cookie"), "session=active");
  const auto exchange = f.cloud.requests_to("POST", "/api/auth/native-token").at(0);
  EXPECT_EQ(exchange.header("X-CSRF-Token"), "csrf-1");
  EXPECT_EQ(exchange.header("Origin"), f.cloud.base_url());
  EXPECT_EQ(exchange.header("Cookie"), "session=active");
}

TEST_F(WebSignInFlow, WhereTheCookieIsLookedFor) {
  dashboard(PAGE);
  // An empty cookie in the active tab is passed over; a private tab is not looked in.
  tab_with_cookie("tab-1", "");
  // This value could be used if the tab were looked in, so a result of "in-private" would give the
  // mistake away.
  tab_with_cookie("tab-2", "in-private", true);
  tab_with_cookie("tab-3", "found");
  set_active_tab_id(f.app(), "tab-1");
  auto session = adopt();
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->session_cookie, "found");
  EXPECT_EQ(f.cloud.requests_to("GET", "/").at(0).cookie("session"), "found");
}

TEST_F(WebSignInFlow, TabsThatShareACookieStoreAreReadOnce) {
  dashboard(PAGE);
  for (const std::string tab : {"tab-1", "tab-2", "tab-3"}) {
    tab_with_cookie(tab, "");
    // The store name can be set only once the view exists, hence after tab_with_cookie.
    f.shell().webview(tab_label(tab)).store_name = "ordinary tabs";
  }
  tab_with_cookie("tab-4", "found");
  // The active tab is deliberately not the first one, so the counts below also show where the
  // search starts.
  set_active_tab_id(f.app(), "tab-2");
  auto session = adopt();
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->session_cookie, "found");
  std::vector<int> reads;
  for (const std::string tab : {"tab-1", "tab-2", "tab-3", "tab-4"}) {
    reads.push_back(f.shell().webview(tab_label(tab)).cookie_reads);
  }
  // tab-2 is read first as the active tab and its cookie is empty. tab-1 and tab-3 share its store
  // and are skipped, while tab-4 has its own store and is read once.
  EXPECT_EQ(reads, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(WebSignInFlow, WithoutACookieOrWithTheStoredOneNothingIsAsked) {
  EXPECT_EQ(adopt(), std::nullopt);
  tab_with_cookie("tab-1", "same");
  EXPECT_EQ(adopt(), std::nullopt);  // nothing stored, the service unscripted: its 404
  // Drops the request that met the 404, so the check for no requests below covers only the next
  // adopt().
  f.cloud.clear_requests();

  const auto kept = stored("same", "alice");
  // A stored session with the same cookie and a username is returned as it is, without asking the
  // service.
  EXPECT_EQ(adopt(), kept);
  EXPECT_TRUE(f.cloud.requests().empty());

  // The same cookie with no username is adopted afresh.
  stored("same", "");
  dashboard(PAGE);
  auto fresh = adopt();
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(fresh->user.username, "alice");
  EXPECT_EQ(f.cloud.requests_to("GET", "/").size(), 1u);
}

TEST_F(WebSignInFlow, ADashboardThatDoesNotShowASignedInUser) {
  tab_with_cookie("tab-1", "new");
  struct Case {
    std::string name;
    CloudReply reply;
    bool stored_answered;  // else none
  };
  // A redirect to a path starting with /login, or a server error, falls back to the stored
  // session. A page that loads but names no user gives none. In both cases the saved file must
  // stay as it was.
  const std::vector<Case> cases = {
      {"redirect to the login page", CloudReply::redirect("/login?next=/"), true},
      {"redirect below /login", CloudReply::redirect("/loginhelp"), true},
      {"server error", CloudReply::html(PAGE, 500), true},
      {"no username", CloudReply::html(R"(<body data-server-user-id="42">)"), false},
      {"a blank username", CloudReply::html(R"(<body data-server-username="  ">)"), false},
  };
  // Both targets answer with an ordinary page without a username, which alone would give none. The
  // stored answer therefore has to come from where the redirect leads.
  f.cloud.on("GET", "/login", CloudReply::html("<form>"));
  f.cloud.on("GET", "/loginhelp", CloudReply::html("<p>help"));
  for (const auto& c : cases) {
    // The stored cookie "old" differs from the tab's "new"; equal cookies would be answered from
    // the file without reaching the scripted reply.
    const auto kept = stored("old", "bob");
    const std::string file_before = test::read_file(f.data_dir() / "auth_session.json");
    f.cloud.on("GET", "/", c.reply);
    EXPECT_EQ(adopt(), c.stored_answered ? std::optional(kept) : std::nullopt) << c.name;
    EXPECT_EQ(test::read_file(f.data_dir() / "auth_session.json"), file_before) << c.name;
  }
  // With no saved session there is nothing to fall back on, so the same redirect now gives none.
  std::filesystem::remove(f.data_dir() / "auth_session.json");
  f.cloud.on("GET", "/", CloudReply::redirect("/login?next=/"));
  EXPECT_EQ(adopt(), std::nullopt);
}

TEST_F(WebSignInFlow, AnExchangeThatGivesNoTokensStillSignsIn) {
  tab_with_cookie("tab-1", "c");
  struct Case {
    std::string name;
    std::string page;
    std::optional<CloudReply> exchange;
  };
  // Tokens are optional: each row must still save a session with username and cookie but no access
  // token or expiry. JSON that repeats a key is rejected whole instead of one value being picked.
  const std::vector<Case> cases = {
      {"no CSRF token", R"(<body data-server-username="alice">)", std::nullopt},
      // A scraped token that cannot stand in a header is never sent.
      {"a CSRF token across lines",
       "<meta name=\"csrf-token\" content=\"to\r\nX-Injected: 1\"><body data-server-username=\"alice\">",
       CloudReply::json({{"access_token", "never-asked-for"}})},
      {"refused", PAGE, CloudReply::json({{"error", "forbidden"}}, 403)},
      {"not JSON", PAGE, CloudReply::html("<p>tokens")},
      {"a key twice", PAGE, CloudReply::text(R"({"access_token":"a","access_token":"b"})")},
  };
  for (const auto& c : cases) {
    // Without this, the session saved by the previous row, with the same cookie "c" and a
    // username, would be returned at once and the row's page never fetched.
    std::filesystem::remove(f.data_dir() / "auth_session.json");
    dashboard(c.page);
    if (c.exchange) f.cloud.on("POST", "/api/auth/native-token", *c.exchange);
    auto session = adopt();
    ASSERT_TRUE(session.has_value()) << c.name;
    EXPECT_EQ(session->user.username, "alice") << c.name;
    EXPECT_EQ(session->session_cookie, "c") << c.name;
    EXPECT_EQ(session->access_token, std::nullopt) << c.name;
    EXPECT_EQ(session->expires_at_timestamp, std::nullopt) << c.name;
    EXPECT_EQ(load_session(f.app()), session) << c.name;
  }
  // Any exchange sent for the row with the broken token would show up here with a header other
  // than csrf-1.
  for (const auto& sent : f.cloud.requests_to("POST", "/api/auth/native-token")) {
    EXPECT_EQ(sent.header("X-CSRF-Token"), "csrf-1");
  }
}

TEST_F(WebSignInFlow, AnUnreachableServiceOrAnUnsendableCookieGivesNone) {
  stored("old", "bob");
  // A line break would end the Cookie header and start another one, so nothing may be sent. The
  // result is none even though a session is stored, unlike after a server error.
  tab_with_cookie("tab-1", "bad\r\nX-Injected: 1");
  EXPECT_EQ(adopt(), std::nullopt);
  EXPECT_TRUE(f.cloud.requests().empty());

  tab_with_cookie("tab-1", "fine");
  f.app().cloud_base_url = "http://127.0.0.1:1";
  host = "127.0.0.1";
  EXPECT_EQ(adopt(), std::nullopt);
}

}  // namespace
}  // namespace orvi
