/*
 * Runs HttpClient against real local servers and checks what goes over the wire and what comes
 * back. EchoServer answers with selected request headers, FakeCloud records whole requests, and
 * SlowServer holds a body back; client builds an HttpClient and get reduces an exchange to one
 * text. Failures show in two places: send itself fails when no usable response arrives, while a
 * body that breaks off after its headers leaves a response whose text() fails.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <stdexcept>

#include "auth/auth_state.h"
#include "fixtures/fake_cloud.h"
#include "fixtures/fake_site.h"
#include "fixtures/local_server.h"
#include "net/http_client.h"

namespace orvi {
namespace {

using test::CloudReply;
using test::CloudRequest;
using test::FakeCloud;

// A local server that answers with what it was sent.
class EchoServer {
 public:
  // The handlers count each request they get, so a followed redirect to this server adds one for
  // each hop.
  EchoServer()
      : server_([this](httplib::Server& server) {
          server.Get("/set-cookie", [this](const httplib::Request&, httplib::Response& response) {
            ++requests_;
            response.set_header("Set-Cookie", "session=s3cr3t; Path=/");
            response.set_content("set", "text/plain");
          });
          server.Get("/set-theme", [this](const httplib::Request&, httplib::Response& response) {
            ++requests_;
            response.set_header("Set-Cookie", "theme=dark; Path=/");
            response.set_content("set", "text/plain");
          });
          server.Get("/renew", [this](const httplib::Request&, httplib::Response& response) {
            ++requests_;
            // Two cookies in one response: one is added, and Max-Age=0 ends the theme cookie.
            response.set_header("Set-Cookie", "fresh=1; Path=/");
            response.set_header("Set-Cookie", "theme=gone; Path=/; Max-Age=0");
            response.set_content("renewed", "text/plain");
          });
          server.Get("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            ++requests_;
            // Lists these three headers in a fixed order, one line for each value, so a header
            // sent twice shows as two lines. Other headers are left out.
            std::string seen;
            for (const char* name : {"Cookie", "User-Agent", "X-Extra"}) {
              for (std::size_t i = 0; i < request.get_header_value_count(name); ++i) {
                seen += std::string(name) + ": " + request.get_header_value(name, i) + "\n";
              }
            }
            response.set_content(seen, "text/plain");
          });
          server.Get("/hop", [this](const httplib::Request&, httplib::Response& response) {
            ++requests_;
            response.set_redirect("/echo");
          });
          // The client must not follow this to a local file.
          server.Get("/to-file", [this](const httplib::Request&, httplib::Response& response) {
            ++requests_;
            response.set_redirect("file:///etc/passwd");
          });
        }) {}

  std::string url(const std::string& path) const { return server_.url(path); }
  int requests() const { return requests_; }

 private:
  std::atomic<int> requests_{0};  // before the server, whose handlers count
  test::LocalServer server_;
};

// Most tests keep the long stall limit; those with a slow server pass one second. A client that
// cannot be created throws, which ends the test with the reason.
std::unique_ptr<HttpClient> client(bool cookie_jar, std::chrono::seconds stall = std::chrono::seconds(60)) {
  auto made = HttpClient::create({CLOUD_USER_AGENT, cookie_jar, std::chrono::seconds(30), stall});
  if (!made) throw std::runtime_error(made.error());
  return std::move(*made);
}

// Takes the request by value because it fills in the url. A failure comes back as text, so it
// shows up in the comparison; the status is not looked at.
std::string get(const HttpClient& http, const std::string& url, HttpRequest request = {}) {
  request.url = url;
  auto response = http.send(request);
  if (!response) return "failed: " + response.error();
  return response->body;
}

TEST(HttpClient, ACookieJarKeepsCookiesForTheSameClientOnly) {
  EchoServer server;
  auto with_jar = client(true);
  ASSERT_EQ(get(*with_jar, server.url("/set-cookie")), "set");
  EXPECT_EQ(get(*with_jar, server.url("/echo")), "Cookie: session=s3cr3t\nUser-Agent: RedeVazezir/0.1.0\n");

  // A new client starts with an empty jar, so the session above is not shared between clients.
  EXPECT_EQ(get(*client(true), server.url("/echo")), "User-Agent: RedeVazezir/0.1.0\n");
  auto without_jar = client(false);
  ASSERT_EQ(get(*without_jar, server.url("/set-cookie")), "set");
  EXPECT_EQ(get(*without_jar, server.url("/echo")), "User-Agent: RedeVazezir/0.1.0\n");
}

TEST(HttpClient, ARequestsOwnCookiesShareOneLineWithTheJars) {
  EchoServer server;
  auto with_jar = client(true);
  ASSERT_EQ(get(*with_jar, server.url("/set-cookie")), "set");
  HttpRequest request;
  // The two Cookie headers are given apart, with another between them. Sent as they are, the echo
  // would show two Cookie lines; one line is expected, with the jar's cookies first and then these
  // in their order.
  request.headers = {{"Cookie", "a=1"}, {"X-Extra", "x"}, {"Cookie", "b=2"}};
  EXPECT_EQ(get(*with_jar, server.url("/echo"), request),
            "Cookie: session=s3cr3t; a=1; b=2\nUser-Agent: RedeVazezir/0.1.0\nX-Extra: x\n");
  // The joining does not depend on the jar: a client without one does it too.
  EXPECT_EQ(get(*client(false), server.url("/echo"), request),
            "Cookie: a=1; b=2\nUser-Agent: RedeVazezir/0.1.0\nX-Extra: x\n");
}

// The server would take the first of two cookies of one name: a request's
// own stands in for the jar's. The jar keeps its own for later requests, and
// what the server sets or ends meanwhile; sign-out empties it.
TEST(HttpClient, ARequestsOwnCookieStandsInForTheJarsOfTheSameName) {
  EchoServer server;
  auto http = client(true);
  ASSERT_EQ(get(*http, server.url("/set-cookie")), "set");
  ASSERT_EQ(get(*http, server.url("/set-theme")), "set");
  HttpRequest own;
  own.headers = {{"Cookie", "session=mine"}};
  // The jar holds session=s3cr3t and theme=dark. Its session is left out for this request only,
  // which leaves theme=dark followed by the request's own session.
  EXPECT_EQ(get(*http, server.url("/echo"), own), "Cookie: theme=dark; session=mine\nUser-Agent: RedeVazezir/0.1.0\n");
  EXPECT_EQ(get(*http, server.url("/renew"), own), "renewed");
  // The renewal added fresh and ended theme. The jar's session is back with its old value: neither
  // the request's "mine" nor the response changed it.
  EXPECT_EQ(get(*http, server.url("/echo")), "Cookie: session=s3cr3t; fresh=1\nUser-Agent: RedeVazezir/0.1.0\n");

  http->clear_cookies();
  EXPECT_EQ(get(*http, server.url("/echo")), "User-Agent: RedeVazezir/0.1.0\n");
  EXPECT_EQ(get(*http, server.url("/echo"), own), "Cookie: session=mine\nUser-Agent: RedeVazezir/0.1.0\n");
}

TEST(HttpClient, ARequestsOwnUserAgentReplacesTheClients) {
  EchoServer server;
  HttpRequest request;
  // Header names are matched without regard to case, so "user-agent" replaces the client's line.
  // The repeated X-Extra is kept as two values, unlike repeated cookies, which are joined.
  request.headers = {{"X-Extra", "1"}, {"user-agent", "Mine/1.0"}, {"X-Extra", "2"}};
  EXPECT_EQ(get(*client(false), server.url("/echo"), request), "User-Agent: Mine/1.0\nX-Extra: 1\nX-Extra: 2\n");
}

TEST(HttpClient, AJsonPostIsSentWholeWithoutWaitingForAContinue) {
  FakeCloud cloud;
  cloud.on("POST", "/api/theme", CloudReply::json({{"ok", true}}));
  HttpRequest request;
  request.method = "POST";
  request.url = cloud.url("/api/theme");
  request.headers = {{"Content-Type", "application/json"}};
  // More than 4 KB, because HTTP clients may announce a large body with "Expect: 100-continue" and
  // hold it back until the server agrees.
  request.body = "{\"theme_name\":\"" + std::string(4096, 'x') + "\"}";
  auto response = client(false)->send(request);
  ASSERT_TRUE(response.ok()) << response.error();
  EXPECT_EQ(response->status, 200);
  // at(0) throws if nothing was recorded, so a request that went missing fails the test here.
  const auto sent = cloud.requests().at(0);
  EXPECT_EQ(sent.body, *request.body);
  EXPECT_EQ(sent.header_count("Expect"), 0u);
  EXPECT_EQ(sent.header("Content-Type"), "application/json");
}

TEST(HttpClient, RefusesUnsafeHeadersAndOtherProtocolsWithoutSendingAnything) {
  EchoServer server;
  auto http = client(true);
  struct Case {
    std::string url;
    std::pair<std::string, std::string> header;
    std::string failure;
  };
  // Values are refused for a line break, a zero byte or DEL, names for a colon or for being empty,
  // and addresses for a scheme other than HTTP or for not being an address. The length of 8 is
  // needed: built from the plain literal, "nul\0byte" would stop at the zero byte.
  const std::vector<Case> cases = {
      {server.url("/echo"), {"X-Note", "a\r\nCookie: forged=1"}, "builder error"},
      {server.url("/echo"), {"Cookie", "session=a\nb"}, "builder error"},
      {server.url("/echo"), {"X-Note", std::string("nul\0byte", 8)}, "builder error"},
      {server.url("/echo"), {"X-Note", "del\x7f"}, "builder error"},
      {server.url("/echo"), {"X-Bad:Name", "v"}, "builder error"},
      {server.url("/echo"), {"", "v"}, "builder error"},
      {"file:///etc/passwd", {}, "builder error"},
      {"ftp://127.0.0.1/", {}, "builder error"},
      {"not a url", {}, "builder error"},
      // A redirect elsewhere is the server's doing, not the request's.
      {server.url("/to-file"), {}, "error following redirect for url (" + server.url("/to-file") + ")"},
  };
  for (const auto& c : cases) {
    HttpRequest request;
    request.url = c.url;
    // A pair with both sides empty stands for no header; the case with an empty name still gets
    // through, because its value is not empty.
    if (!c.header.first.empty() || !c.header.second.empty()) request.headers = {c.header};
    auto response = http->send(request);
    ASSERT_FALSE(response.ok()) << c.url << " " << c.header.first;
    EXPECT_EQ(response.error(), c.failure) << c.url;
  }
  EXPECT_EQ(server.requests(), 1);  // the redirecting page only

  HttpRequest tab_inside;
  // A tab is accepted within a value, unlike the control characters above. X-Note is not among the
  // headers the server echoes, so only the user agent shows.
  tab_inside.headers = {{"X-Note", "a\tb"}};
  EXPECT_EQ(get(*http, server.url("/echo"), tab_inside), "User-Agent: RedeVazezir/0.1.0\n");
}

TEST(HttpClient, ARedirectReportsTheFinalAddressAndItsResponse) {
  EchoServer server;
  HttpRequest request;
  request.url = server.url("/hop");
  auto response = client(false)->send(request);
  ASSERT_TRUE(response.ok()) << response.error();
  EXPECT_EQ(response->status, 200);
  // The address is that of the page the redirect led to, not the one asked for; the count of two
  // below is one request for each.
  EXPECT_EQ(response->final_url, server.url("/echo"));
  EXPECT_EQ(response->body, "User-Agent: RedeVazezir/0.1.0\n");
  EXPECT_EQ(server.requests(), 2);
}

TEST(HttpClient, CredentialsGoNoFurtherThanTheirOwnHostAndPort) {
  FakeCloud cloud;
  // A second server running at the same time, so it has a port of its own.
  FakeCloud elsewhere;
  elsewhere.on("POST", "/landing", CloudReply::json({{"ok", true}}));
  // GET is answered as well, so a client that changed the method would still see a 200; the count
  // of POSTs below would then catch it.
  elsewhere.on("GET", "/landing", CloudReply::json({{"ok", true}}));
  cloud.on("POST", "/away", CloudReply::redirect(elsewhere.url("/landing"), 307));
  // A relative target stays on the same host and port, where the credentials may go along.
  cloud.on("POST", "/here", CloudReply::redirect("/landing", 307));
  cloud.on("POST", "/landing", CloudReply::json({{"ok", true}}));

  auto http = client(true);
  for (const char* path : {"/away", "/here"}) {
    HttpRequest request;
    request.method = "POST";
    request.url = cloud.url(path);
    request.headers = {{"Authorization", "Bearer t0k3n"}, {"Cookie", "session=c00k1e"}, {"X-Extra", "kept"}};
    request.body = "{}";
    auto response = http->send(request);
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->status, 200) << path;
  }
  const auto far = elsewhere.requests_to("POST", "/landing");
  ASSERT_EQ(far.size(), 1u);
  // The credentials are dropped although the request named them itself; X-Extra is not one of them
  // and goes along.
  EXPECT_EQ(far[0].header_count("Authorization"), 0u);
  EXPECT_FALSE(far[0].cookie("session").has_value());
  EXPECT_EQ(far[0].header("X-Extra"), "kept");
  EXPECT_EQ(far[0].body, "{}");  // a 307 keeps its method and body

  const auto near = cloud.requests_to("POST", "/landing");
  // Only "/here" lands on this server, hence one request.
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0].header("Authorization"), "Bearer t0k3n");
  EXPECT_EQ(near[0].cookie("session"), "c00k1e");
}

TEST(HttpClient, APostAnsweredWithAFoundGoesOnAsAGetAndTenRedirectsAreTheMost) {
  FakeCloud cloud;
  cloud.on("POST", "/form", CloudReply::redirect("/done", 302));
  cloud.on("GET", "/done", CloudReply::json({{"ok", true}}));
  // Pages 0 to 10 each redirect to the next, and page 11 answers. Starting at 1 takes ten
  // redirects and succeeds. Starting at 0 would take eleven: the one from page 10 is refused,
  // which is why the error names that page.
  for (int i = 0; i < 11; ++i) {
    cloud.on("GET", "/loop/" + std::to_string(i), CloudReply::redirect("/loop/" + std::to_string(i + 1)));
  }
  cloud.on("GET", "/loop/11", CloudReply::json({{"ok", true}}));
  auto http = client(false);

  HttpRequest form;
  form.method = "POST";
  form.url = cloud.url("/form");
  form.headers = {{"Content-Type", "application/json"}};
  form.body = "{\"a\":1}";
  auto done = http->send(form);
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(done->final_url, cloud.url("/done"));
  const auto landed = cloud.requests_to("GET", "/done").at(0);
  EXPECT_EQ(landed.body, "");
  // The header described a body that is no longer sent, so it goes as well.
  EXPECT_EQ(landed.header_count("Content-Type"), 0u);

  HttpRequest ten;
  ten.url = cloud.url("/loop/1");
  EXPECT_TRUE(http->send(ten).ok());
  HttpRequest eleven;
  eleven.url = cloud.url("/loop/0");
  auto refused = http->send(eleven);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "error following redirect for url (" + cloud.url("/loop/10") + ")");
}

TEST(HttpClient, FailuresToReachAServerNameTheAddressOnly) {
  int free_port = 0;
  {
    // Lives just long enough to be given a port. Once it is gone nothing listens there, and the
    // connection fails.
    FakeCloud gone;
    // The last colon is the one before the port; the first belongs to "http:".
    free_port = std::stoi(gone.base_url().substr(gone.base_url().rfind(':') + 1));
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(free_port) + "/api/theme?token=secret";
  HttpRequest request;
  request.url = url;
  auto response = client(false)->send(request);
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error(), "error sending request for url (" + url + ")");
}

TEST(HttpClient, AServerWhoseCertificateNoAuthorityVouchesForIsNeverSentTheRequest) {
  test::LocalServerOptions over_tls;
  over_tls.https = true;
  FakeCloud untrusted(over_tls);
  untrusted.on("GET", "/api/theme", CloudReply::json({{"theme_name", "nord"}}));
  HttpRequest request;
  request.url = untrusted.url("/api/theme");
  request.headers = {{"Authorization", "Bearer t0k3n"}};
  auto response = client(true)->send(request);
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error(), "error sending request for url (" + request.url + ")");
  // The handshake fails before the request is written, so neither the path nor the token reaches
  // the server.
  EXPECT_TRUE(untrusted.requests().empty());
}

// A server that sends its headers and the start of a body, then, until the
// test lets it go, nothing (/slow) or a byte every half second (/trickle):
// the second is never slow enough for the stall limit.
class SlowServer {
 public:
  SlowServer()
      : server_([this](httplib::Server& server) {
          server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [this](std::size_t offset, httplib::DataSink& sink) {
              // The first call, at offset 0, sends seven bytes; the next comes at offset 7 and
              // waits.
              if (offset == 0) return sink.write("partial", 7);
              return wait_then(std::chrono::seconds(60), sink);
            });
          });
          server.Get("/trickle", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
              return wait_then(std::chrono::milliseconds(500), sink);
            });
          });
        }) {}
  // Runs before the members are destroyed, so handlers still waiting are let go before the server
  // is taken down, even when a failed ASSERT leaves the test early.
  ~SlowServer() { release(); }
  void release() {
    // The flag is set under the mutex, so a handler that is about to wait cannot miss the
    // notification.
    const std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }
  std::string url(const std::string& path) const { return server_.url(path); }

 private:
  // Ends the body once let go, else sends one more byte after `wait`.
  bool wait_then(std::chrono::milliseconds wait, httplib::DataSink& sink) {
    std::unique_lock lock(mutex_);
    // The condition is tested before waiting, so a handler that comes after the release ends its
    // body at once.
    if (released_.wait_for(lock, wait, [this] { return release_; })) {
      sink.done();
      return true;
    }
    return sink.write("x", 1);
  }

  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  // Declared last and so destroyed first, while the mutex and the condition its handlers use still
  // exist.
  test::LocalServer server_;
};

TEST(HttpClient, ATransferThatStallsIsGivenUpAsABodyError) {
  SlowServer server;
  HttpRequest request;
  request.url = server.url("/slow");
  auto response = client(false, std::chrono::seconds(1))->send(request);
  server.release();
  // The headers and the status had arrived, so send succeeds; the break in the body is reported
  // only when its text is asked for.
  ASSERT_TRUE(response.ok()) << response.error();
  EXPECT_EQ(response->status, 200);
  ASSERT_FALSE(response->text().ok());
  EXPECT_EQ(response->text().error(), "request or response body error for url (" + request.url + ")");
}

TEST(HttpClient, ADeadlineEndsATransferThatTricklesOn) {
  SlowServer server;
  HttpRequest request;
  request.url = server.url("/trickle");
  // A byte every 500 ms stays within the stall limit of one second, so it is the deadline of 1.5 s
  // that ends this transfer.
  request.deadline = std::chrono::milliseconds(1500);
  auto response = client(false, std::chrono::seconds(1))->send(request);
  server.release();
  ASSERT_TRUE(response.ok()) << response.error();
  ASSERT_FALSE(response->text().ok());
  EXPECT_EQ(response->text().error(), "request or response body error for url (" + request.url + ")");
}

TEST(HttpClient, AnAddressFilterIsAskedForTheAddressReallyConnectedTo) {
  // Connections stay open between requests: a refused address is refused on
  // one opened before as well.
  test::SiteHost host({{"/a", {200, "text/plain", "a"}}}, "127.0.0.1", 10);
  const auto http = client(false);
  std::vector<std::string> asked;
  HttpRequest request;
  // A name: the filter sees the address it resolved to.
  request.url = "http://localhost:" + host.url("/a").substr(host.url("").rfind(':') + 1);
  // Records each address it is asked about and allows only the IPv4 loopback.
  request.allow_address = [&asked](std::string_view address) {
    asked.emplace_back(address);
    return address == "127.0.0.1";
  };
  auto allowed = http->send(request);
  ASSERT_TRUE(allowed.ok()) << allowed.error();
  EXPECT_EQ(allowed->body, "a");
  EXPECT_EQ(allowed->connected_address, "127.0.0.1");
  // Searched for rather than compared as a whole list, since localhost can also resolve to an IPv6
  // address that the filter is asked about and turns down.
  EXPECT_NE(std::find(asked.begin(), asked.end(), "127.0.0.1"), asked.end());

  request.url = host.url("/a");
  request.allow_address = [](std::string_view) { return false; };
  auto refused = http->send(request);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "error sending request for url (" + request.url + ")");
  // Still only the first request: the refused one was not sent.
  EXPECT_EQ(host.requests().size(), 1u);
}

}  // namespace
}  // namespace orvi
