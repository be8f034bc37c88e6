#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace orvi {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  // Sent in this order. Every Cookie header goes out on one Cookie line,
  // together with the jar's cookies of other names: a request's own cookie
  // stands in for the jar's of the same name.
  HttpHeaders headers;
  std::optional<std::string> body;
  // A response body longer than this is not read on: the transfer stops and
  // the body counts as broken off (HttpResponse::body_error).
  std::optional<std::size_t> max_body_bytes;
  // The whole exchange, redirects included, must end within this; past it
  // the request fails as unanswered (or its body as broken off).
  std::optional<std::chrono::milliseconds> deadline;
  // Asked with each numeric address (IPv4 dotted or IPv6 text) before a
  // connection to it is opened, at every hop; false refuses that address,
  // and a request left with no address fails as unanswered.
  std::function<bool(std::string_view address)> allow_address;
  // Asked now and then while the exchange goes on (about once a second while
  // nothing arrives); true gives it up, failing it as unanswered or its body
  // as broken off.
  std::function<bool()> abandoned;
};

struct HttpResponse {
  long status = 0;
  // Every header line of the final response in order, names as received; a
  // name may repeat (Set-Cookie).
  HttpHeaders headers;
  std::string final_url;  // after redirects
  // The numeric address the final response came from; empty when unknown.
  std::string connected_address;
  std::string body;
  // Set when the headers came but the body did not arrive whole.
  std::optional<std::string> body_error;

  bool success() const { return status >= 200 && status <= 299; }
  // Every value of a header, in order; the name in any letter case.
  std::vector<std::string> header_values(std::string_view name) const;
  // The body, or the failure text of its transfer.
  Result<std::string> text() const;
};

// The client's short failure texts: what went wrong, never why, so that no
// address detail or secret of the cause reaches a message.
namespace http_failure {
// The request could not be built: an unusable address, header or client.
inline constexpr std::string_view BUILDER = "builder error";
// A body that is not the JSON the caller expects.
inline constexpr std::string_view DECODING = "error decoding response body";
// No response came (connect, TLS, or the server said nothing).
std::string sending(std::string_view url);
// A redirect that may not or cannot be followed.
std::string following_redirect(std::string_view url);
// The response began but its body broke off.
std::string body(std::string_view url);
}  // namespace http_failure

// A blocking HTTP client over libcurl, safe to share between threads: each
// request runs on the calling thread with an easy handle of its own for that
// time, which keeps its open connections for a later request; DNS answers,
// TLS sessions and (when asked for) an in-memory cookie jar are shared by
// every request of the client.
//
// Only http and https are spoken and TLS is verified. At most 10 redirects
// are followed; one to another scheme, host or port carries no Authorization
// or Cookie header of the request's own. A request never hangs a worker for
// good: the connection must open within `connect_timeout`, and a transfer
// that moves not one byte per second for `stall_timeout` is given up. A
// request other than GET or HEAD is sent at most once: it never goes on a
// kept-open connection, where a silent close would have it sent again.
class HttpClient {
 public:
  struct Options {
    std::string user_agent;   // sent unless a request sets its own
    bool cookie_jar = false;  // one in-memory jar shared by every request
    std::chrono::seconds connect_timeout{30};
    std::chrono::seconds stall_timeout{60};
  };

  // Fails with the builder failure text.
  static Result<std::unique_ptr<HttpClient>> create(Options options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Fails with one of the failure texts above. A header name that is not a
  // token, or a value with a control character other than tab, fails the
  // request as a builder error before anything is sent.
  Result<HttpResponse> send(const HttpRequest& request) const;

  // Forgets every cookie of the jar, such as a signed-out web session.
  void clear_cookies() const;

 private:
  struct Impl;
  explicit HttpClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvi
