/*
 * Runs a QR sign-in through the app's commands, `start_qr_auth` and then `poll_qr_auth`, against a
 * local cloud server whose replies the tests set. The first two tests go through tables of replies
 * and compare the answers as text. The later ones follow a sign-in further, to the stored session,
 * the cookies of the tab and the requests that the cloud received. Where NimbrelService plays the
 * service, a poll needs the token of an earlier start and a confirmation in between; a route set
 * with `f.cloud.on` gives its reply whatever the token.
 */
#include <gtest/gtest.h>

#include "auth/session_file.h"
#include "browser/active_tab.h"
#include "fixtures/nimbrel_service.h"
#include "support/cloud_app.h"
#include "support/files.h"

namespace orvi {
namespace {

using test::CloudApp;
using test::CloudReply;
using test::NimbrelService;

// Success and failure become one string, so that a table can hold either kind of answer. The
// dumped text is compared as a whole, which also fixes the order of the keys and shows that no
// other key is there.
std::string answer_of(const Result<Json>& answer) { return answer ? answer->dump() : "failed: " + answer.error(); }

// Token, code and login URL are looked for in that order, so a reply that lacks several is refused
// for the first one missing. An empty string counts as present, as the second case shows, while a
// null code counts as missing. The error text matters when `ok` is false, and is ignored when it
// is true.
TEST(QrSignIn, StartAnswersWhatTheChromeShowsOrTheFirstFailure) {
  CloudApp f;
  const std::string decoding = "failed: Invalid server response: error decoding response body";
  struct Case {
    CloudReply reply;
    std::string answer;
  };
  // The form of a reply is judged before its content: `ok` must be there and be a boolean,
  // `expires_in` must be a whole number, and no key may come twice. Fields may also come by
  // position in an array, but then all seven are needed, null for those left out; four are too
  // few. A missing `qr_svg` becomes an empty string and a missing `expires_in` becomes 300. Status
  // 201 passes, while 404 is refused although its body is complete.
  const std::vector<Case> cases = {
      {CloudReply::json({{"ok", true}, {"token", "t"}, {"code", "123456"}, {"login_url", "https://l/"}}),
       R"({"token":"t","code":"123456","login_url":"https://l/","qr_svg":"","expires_in":300})"},
      {CloudReply::json({{"ok", true},
                         {"token", ""},
                         {"code", ""},
                         {"login_url", ""},
                         {"qr_svg", "<svg/>"},
                         {"expires_in", 60},
                         {"error", "ignored"}},
                        201),
       R"({"token":"","code":"","login_url":"","qr_svg":"<svg/>","expires_in":60})"},
      {CloudReply::text(R"([true,"t","c","u",null,null,null])"),
       R"({"token":"t","code":"c","login_url":"u","qr_svg":"","expires_in":300})"},
      {CloudReply::json({{"ok", true}}), "failed: Missing token"},
      {CloudReply::json({{"ok", true}, {"token", "t"}}), "failed: Missing PIN code"},
      {CloudReply::json({{"ok", true}, {"token", "t"}, {"code", nullptr}}), "failed: Missing PIN code"},
      {CloudReply::json({{"ok", true}, {"token", "t"}, {"code", "c"}}), "failed: Missing login URL"},
      {CloudReply::json({{"ok", false}}), "failed: Failed to start auth session"},
      {CloudReply::json({{"ok", false}, {"error", "Too many sign-ins"}}), "failed: Too many sign-ins"},
      {CloudReply::json({{"ok", false}, {"error", ""}}), "failed: "},
      {CloudReply::json({{"token", "t"}}), decoding},
      {CloudReply::json({{"ok", nullptr}}), decoding},
      {CloudReply::json({{"ok", "yes"}}), decoding},
      {CloudReply::json({{"ok", true}, {"expires_in", 1.5}}), decoding},
      {CloudReply::text(R"({"ok":true,"ok":true})"), decoding},
      {CloudReply::text(R"([true,"t","c","u"])"), decoding},
      {CloudReply::html("<p>maintenance"), decoding},
      {CloudReply::json({{"ok", true}, {"token", "t"}, {"code", "c"}, {"login_url", "u"}}, 404),
       "failed: Server returned HTTP 404 Not Found"},
  };
  for (const auto& c : cases) {
    // The route is replaced before the call, so one app and one server serve the whole table.
    f.cloud.on("POST", "/api/qr-login/session", c.reply);
    EXPECT_EQ(answer_of(f.invoke("start_qr_auth")), c.answer) << c.reply.body;
  }
  // The address is read at the time of the call, so changing it now redirects the next command.
  // The test counts on nothing listening on port 1, which makes the request fail before there is a
  // reply to read.
  f.app().cloud_base_url = "http://127.0.0.1:1";
  EXPECT_EQ(answer_of(f.invoke("start_qr_auth")),
            "failed: Failed to reach http://127.0.0.1:1: error sending request for url "
            "(http://127.0.0.1:1/api/qr-login/session)");
}

// The status is compared exactly: "Authenticated" with a capital A is handed on like other unknown
// text and brings no session, although the reply names a user. The whole reply must still have the
// right form, so a `user` that is a string spoils even a pending one.
TEST(QrSignIn, APollThatIsNotAuthenticatedPassesTheReplyOn) {
  CloudApp f;
  const std::string decoding = "failed: Invalid status response: error decoding response body";
  struct Case {
    CloudReply reply;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {CloudReply::json({{"status", "expired"}, {"error", "Too late"}}),
       R"({"status":"expired","session":null,"error":"Too late"})"},
      {CloudReply::json({{"status", "rejected"}}), R"({"status":"rejected","session":null,"error":null})"},
      {CloudReply::json({{"status", "Authenticated"}, {"user", {{"username", "alice"}}}}),
       R"({"status":"Authenticated","session":null,"error":null})"},
      // The status code plays no part.
      {CloudReply::json({{"status", "pending"}}, 500), R"({"status":"pending","session":null,"error":null})"},
      {CloudReply::text(R"(["pending",null,null])"), R"({"status":"pending","session":null,"error":null})"},
      {CloudReply::json({{"error", "x"}}), decoding},
      {CloudReply::json({{"status", "pending"}, {"user", "alice"}}), decoding},
      {CloudReply::text(R"(["pending"])"), decoding},
      {CloudReply::text(""), decoding},
  };
  for (const auto& c : cases) {
    f.cloud.on("GET", "/api/qr-login/status", c.reply);
    EXPECT_EQ(answer_of(f.invoke("poll_qr_auth", {{"token", "t"}})), c.answer) << c.reply.body;
  }
  // A missing token is refused with the argument's name, before the cloud is asked. An empty token
  // is a valid argument and is sent, as the second poll below shows.
  EXPECT_EQ(answer_of(f.invoke("poll_qr_auth", Json::object())),
            "failed: invalid args `token` for command `poll_qr_auth`: command poll_qr_auth missing required key token");

  // The token goes as form data.
  f.cloud.on("GET", "/api/qr-login/status", CloudReply::json({{"status", "pending"}}));
  // The polls of the table are dropped here, so that the count of two below covers just the next
  // two calls.
  f.cloud.clear_requests();
  ASSERT_TRUE(f.invoke("poll_qr_auth", {{"token", "a b&c"}}).ok());
  ASSERT_TRUE(f.invoke("poll_qr_auth", {{"token", ""}}).ok());
  const auto polls = f.cloud.requests_to("GET", "/api/qr-login/status");
  ASSERT_EQ(polls.size(), 2u);
  // The space becomes + and the ampersand %26. Unescaped, "a b&c" would end at the ampersand and
  // the rest would be read as a second parameter.
  EXPECT_EQ(polls[0].query, "token=a+b%26c");
  EXPECT_EQ(polls[1].query, "token=");

  f.app().cloud_base_url = "http://127.0.0.1:1";
  EXPECT_EQ(
      answer_of(f.invoke("poll_qr_auth", {{"token", "t"}})),
      "failed: Failed to poll status: error sending request for url (http://127.0.0.1:1/api/qr-login/status?token=t)");
}

// The whole sign-in against a working service: the jar carries the web
// session from the status reply to the dashboard and the token exchange.
TEST(QrSignIn, AConfirmedSignInIsStoredAndItsCookieGivenToTheActiveTab) {
  CloudApp f;
  NimbrelService service(f.cloud);
  // The tab has to be open before the poll that completes the sign-in, since that poll is what
  // hands out the cookie.
  f.open_tab_view("browser-tab-tab-1", f.cloud.url("/"));
  auto started = f.invoke("start_qr_auth");
  ASSERT_TRUE(started.ok()) << started.error();
  const Json token = (*started)["token"];
  EXPECT_EQ(f.invoke("poll_qr_auth", {{"token", token}})->dump(),
            R"({"status":"pending","session":null,"error":null})");
  // The count of one shows that the start opened a single sign-in and that the pending poll added
  // none. Without this confirmation the next poll would be pending again.
  EXPECT_EQ(service.confirm_qr_sign_ins(), 1u);

  auto done = f.invoke("poll_qr_auth", {{"token", token}});
  ASSERT_TRUE(done.ok()) << done.error();
  // The answer shows the tokens and the cookie as null, although the checks below find all three
  // in the stored session: they are kept for the host and not passed to the caller. The expiry is
  // copied from the stored session, as the test has no fixed value for it.
  EXPECT_EQ(done->dump(), R"({"status":"authenticated","session":{"server_url":")" + f.cloud.base_url() +
                              R"(","user":{"id":42,"username":"alice","display_name":"Alice Example","role":"member",)"
                              R"("avatar_url":null},"access_token":null,"refresh_token":null,"expires_at_timestamp":)" +
                              std::to_string(*load_session(f.app())->expires_at_timestamp) +
                              R"(,"session_cookie":null,"theme":"dracula"},"error":null})");

  const auto stored = load_session(f.app());
  ASSERT_TRUE(stored.has_value());
  ASSERT_TRUE(stored->session_cookie.has_value());
  EXPECT_TRUE(stored->access_token.has_value());
  EXPECT_TRUE(stored->refresh_token.has_value());
  EXPECT_EQ(f.cloud.requests_to("GET", "/").at(0).cookie("session"), stored->session_cookie);
  // The theme request carries the access token that was stored, so it must come after the token
  // exchange.
  EXPECT_EQ(f.cloud.requests_to("GET", "/api/theme").at(0).header("Authorization"), "Bearer " + *stored->access_token);
  // Comparing the whole list shows that the tab got this one cookie and no second one.
  EXPECT_EQ(f.shell().webview("browser-tab-tab-1").cookies,
            (std::vector<shell::Cookie>{{"session", *stored->session_cookie, "127.0.0.1", "/", true, true}}));
}

// The web session that a QR sign-in leaves in the host's own client ends
// with sign-out: no later request carries it, and the highlights calls of a
// web sign-in adopted without tokens send that sign-in's session alone.
TEST(QrSignIn, AfterSignOutTheOldWebSessionIsNeverSentAgain) {
  CloudApp f;
  NimbrelService service(f.cloud);
  auto started = f.invoke("start_qr_auth");
  ASSERT_TRUE(started.ok()) << started.error();
  service.confirm_qr_sign_ins();
  ASSERT_EQ(f.invoke("poll_qr_auth", {{"token", (*started)["token"]}}).value()["status"], "authenticated");
  // Taken before the sign-out, as the loop at the end needs the old value to compare with.
  const auto old_session = load_session(f.app()).value().session_cookie.value();
  ASSERT_TRUE(f.invoke("logout_auth").ok());
  // The requests of the first sign-in carried the old session rightly; left in the list, they
  // would fail the loop below.
  f.cloud.clear_requests();

  // With the token exchange refused, the adopted web sign-in is stored without an access token.
  // The highlights call then has just the cookie to identify itself with, which is the situation
  // this test is about.
  f.cloud.on("POST", "/api/auth/native-token", CloudReply::json({{"error", "refused"}}, 403));
  const std::string web_session = service.sign_in_on_web();
  f.open_tab_view("browser-tab-tab-1", f.cloud.url("/"));
  ASSERT_TRUE(f.shell().set_cookie("browser-tab-tab-1", {"session", web_session, "127.0.0.1", "/", false, false}).ok());
  ASSERT_EQ(f.invoke("sync_webview_auth").value()["user"]["username"], "alice");
  ASSERT_EQ(load_session(f.app()).value().access_token, std::nullopt);
  ASSERT_TRUE(f.invoke("list_highlights").ok());
  // A new QR start is the call most likely to bring back the old cookie, as it belongs to the same
  // sign-in flow that received it.
  ASSERT_TRUE(f.invoke("start_qr_auth").ok());

  for (const auto& request : f.cloud.requests()) {
    EXPECT_NE(request.cookie("session"), old_session) << request.method << " " << request.path;
  }
  // The full header is compared, so a second cookie beside the right one would fail too.
  EXPECT_EQ(f.cloud.requests_to("GET", "/api/highlights").at(0).header("Cookie"), "session=" + web_session);
}

TEST(QrSignIn, ACompletionGoesOnWithoutWhatItCannotGet) {
  CloudApp f;
  // The cookie's name must match exactly, so `sessionid` and `Session` are passed over. Of the two
  // that match, the first one counts, and its attributes are cut off: "session=first; HttpOnly"
  // gives "first".
  f.cloud.on("GET", "/api/qr-login/status",
             CloudReply::json({{"status", "authenticated"}})
                 .with_header("Set-Cookie", "sessionid=no; Path=/")
                 .with_header("Set-Cookie", "Session=no")
                 .with_header("Set-Cookie", "session=first; HttpOnly")
                 .with_header("Set-Cookie", "session=second"));
  // No dashboard, no theme: the service answers 404 to both.
  auto done = f.invoke("poll_qr_auth", {{"token", "t"}});
  ASSERT_TRUE(done.ok()) << done.error();
  // Just two fields are set and the whole session is compared, so a token, user or theme made up
  // for the missing replies would show.
  StoredAuthSession expected;
  expected.server_url = f.cloud.base_url();
  expected.session_cookie = "first";
  EXPECT_EQ(load_session(f.app()), expected);
  EXPECT_EQ((*done)["session"]["user"].dump(),
            R"({"id":null,"username":"","display_name":null,"role":null,"avatar_url":null})");

  // A first cookie that is empty wins, and then no tab gets one.
  f.open_tab_view("browser-tab-tab-1", f.cloud.url("/"));
  f.cloud.on("GET", "/api/qr-login/status",
             CloudReply::json({{"status", "authenticated"}})
                 .with_header("Set-Cookie", "session=; Path=/")
                 .with_header("Set-Cookie", "session=later"));
  ASSERT_TRUE(f.invoke("poll_qr_auth", {{"token", "t"}}).ok());
  // The empty value is stored as an empty string, which is different from having no cookie at all.
  EXPECT_EQ(load_session(f.app())->session_cookie, "");
  EXPECT_TRUE(f.shell().webview("browser-tab-tab-1").cookies.empty());
}

TEST(QrSignIn, AFailedSaveIsTheAnswerAndNoTabGetsTheCookie) {
  CloudApp f;
  f.open_tab_view("browser-tab-tab-1", f.cloud.url("/"));
  f.cloud.on("GET", "/api/qr-login/status",
             CloudReply::json({{"status", "authenticated"}}).with_header("Set-Cookie", "session=s"));
  // A folder in the place of the session file makes the save fail even for root, whom file
  // permissions would not stop.
  std::filesystem::create_directories(f.data_dir() / "auth_session.json");
  EXPECT_EQ(answer_of(f.invoke("poll_qr_auth", {{"token", "t"}})), "failed: Is a directory (os error 21)");
  // The cloud's reply was good and had a cookie, so an empty list here means that the tab is
  // served after the save and not before it.
  EXPECT_TRUE(f.shell().webview("browser-tab-tab-1").cookies.empty());
}

}  // namespace
}  // namespace orvi
