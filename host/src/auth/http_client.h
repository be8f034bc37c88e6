#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

namespace orvi {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
};

struct HttpResponse {
  long status = 0;
  // Every header line in order, names as received; a name may repeat
  // (Set-Cookie).
  std::vector<std::pair<std::string, std::string>> headers;
  std::string final_url;  // after redirects
  std::string body;
};

// A blocking HTTP client over libcurl, safe to share between threads: each
// request runs on the calling thread with its own easy handle. Only http and
// https are spoken, TLS is verified, and no time-out is set unless asked for.
class HttpClient {
 public:
  struct Options {
    std::string user_agent;   // sent unless a request sets its own
    bool cookie_jar = false;  // one in-memory jar shared by every request
  };

  static Result<std::unique_ptr<HttpClient>> create(Options options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  Result<HttpResponse> send(const HttpRequest& request) const;

 private:
  struct Impl;
  explicit HttpClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvi
