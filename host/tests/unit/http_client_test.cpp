#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <stdexcept>

#include "auth/auth_state.h"
#include "auth/http_client.h"
#include "fixtures/local_server.h"

namespace orvi {
namespace {

// A local server that answers with what it was sent.
class EchoServer {
 public:
  EchoServer()
      : server_([this](httplib::Server& server) {
          server.Get("/set-cookie", [this](const httplib::Request&, httplib::Response& response) {
            ++requests_;
            response.set_header("Set-Cookie", "session=s3cr3t; Path=/");
            response.set_content("set", "text/plain");
          });
          server.Get("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            ++requests_;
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

std::unique_ptr<HttpClient> client(bool cookie_jar) {
  auto made = HttpClient::create({CLOUD_USER_AGENT, cookie_jar});
  if (!made) throw std::runtime_error(made.error());
  return std::move(*made);
}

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

  EXPECT_EQ(get(*client(true), server.url("/echo")), "User-Agent: RedeVazezir/0.1.0\n");
  auto without_jar = client(false);
  ASSERT_EQ(get(*without_jar, server.url("/set-cookie")), "set");
  EXPECT_EQ(get(*without_jar, server.url("/echo")), "User-Agent: RedeVazezir/0.1.0\n");
}

TEST(HttpClient, ARequestsOwnUserAgentReplacesTheClients) {
  EchoServer server;
  HttpRequest request;
  request.headers = {{"X-Extra", "1"}, {"user-agent", "Mine/1.0"}, {"X-Extra", "2"}};
  EXPECT_EQ(get(*client(false), server.url("/echo"), request), "User-Agent: Mine/1.0\nX-Extra: 1\nX-Extra: 2\n");
}

TEST(HttpClient, RefusesUnsafeHeadersAndOtherProtocolsWithoutSendingAnything) {
  EchoServer server;
  auto http = client(true);
  struct Case {
    std::string url;
    std::pair<std::string, std::string> header;
    std::string failure;
  };
  const std::string refused_protocol = "not supported or disabled in libcurl";
  const std::vector<Case> cases = {
      {server.url("/echo"), {"X-Note", "a\r\nCookie: forged=1"}, "invalid header X-Note"},
      {server.url("/echo"), {"X-Note", std::string("nul\0byte", 8)}, "invalid header X-Note"},
      {server.url("/echo"), {"X-Bad:Name", "v"}, "invalid header X-Bad:Name"},
      {server.url("/echo"), {"", "v"}, "invalid header "},
      {"file:///etc/passwd", {}, "Protocol \"file\" " + refused_protocol},
      {"ftp://127.0.0.1/", {}, "Protocol \"ftp\" " + refused_protocol},
      {server.url("/to-file"), {}, "Protocol \"file\" " + refused_protocol},  // a redirect elsewhere
  };
  for (const auto& c : cases) {
    HttpRequest request;
    request.url = c.url;
    if (!c.header.first.empty() || !c.header.second.empty()) request.headers = {c.header};
    auto response = http->send(request);
    ASSERT_FALSE(response.ok()) << c.url << " " << c.header.first;
    EXPECT_EQ(response.error(), c.failure) << c.url;
  }
  EXPECT_EQ(server.requests(), 1);  // the redirecting page only
}

TEST(HttpClient, ARedirectReportsTheFinalAddressAndItsResponse) {
  EchoServer server;
  HttpRequest request;
  request.url = server.url("/hop");
  auto response = client(false)->send(request);
  ASSERT_TRUE(response.ok()) << response.error();
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->final_url, server.url("/echo"));
  EXPECT_EQ(response->body, "User-Agent: RedeVazezir/0.1.0\n");
  EXPECT_EQ(server.requests(), 2);
}

}  // namespace
}  // namespace orvi
