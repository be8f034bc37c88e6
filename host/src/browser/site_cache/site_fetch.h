#pragma once

// The requests of one caching run: GETs one at a time with the tab's user
// agent, carrying the tab's cookies only to the page's own scheme and host.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "net/http_client.h"
#include "common/result.h"
#include "common/url.h"

namespace orvi {

// Bounds of every request of a run: a site that stops answering never holds
// a run for good, and no body is read without end.
inline constexpr std::chrono::seconds SITE_CONNECT_TIMEOUT{15};
inline constexpr std::chrono::seconds SITE_STALL_TIMEOUT{30};
inline constexpr std::size_t PAGE_BODY_LIMIT = 8 * 1024 * 1024;
inline constexpr std::size_t SHEET_BODY_LIMIT = 4 * 1024 * 1024;
// Scripts and assets: a longer body is not stored.
inline constexpr std::size_t STORED_BODY_LIMIT = 2 * 1024 * 1024;

class SiteFetcher {
 public:
  // Fails with the client's builder failure text (a user agent that is no
  // header value).
  static Result<SiteFetcher> create(const std::string& user_agent, Url page, std::string cookie_text);

  // A GET of `url`; the body stops being read past `max_body` bytes.
  Result<HttpResponse> get(std::string_view url, std::size_t max_body) const;

 private:
  SiteFetcher(std::unique_ptr<HttpClient> client, Url page, std::string cookie_text);

  std::unique_ptr<HttpClient> client_;
  Url page_;
  std::string cookie_text_;
};

// A response body as text: invalid UTF-8 sequences replaced; fails with the
// client's text when the body broke off or was too long.
Result<std::string> body_text(const HttpResponse& response);

}  // namespace orvi
