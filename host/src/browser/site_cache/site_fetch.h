#pragma once

// The requests of one caching run: GETs with the tab's user agent, carrying
// the tab's cookies only to the page's own scheme and host, never to an
// address of a more private kind than the page's own, and all ending by the
// run's deadline.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/url.h"
#include "net/address_kind.h"
#include "net/http_client.h"

namespace orvi {

// Bounds of every request of a run: a site that stops answering, or answers
// a byte at a time, never holds a run for good, and no body is read without
// end.
inline constexpr std::chrono::seconds SITE_CONNECT_TIMEOUT{15};
inline constexpr std::chrono::seconds SITE_STALL_TIMEOUT{30};
inline constexpr std::chrono::seconds SITE_REQUEST_DEADLINE{60};
inline constexpr std::chrono::minutes SITE_RUN_DEADLINE{5};
inline constexpr std::size_t PAGE_BODY_LIMIT = 8 * 1024 * 1024;
inline constexpr std::size_t SHEET_BODY_LIMIT = 4 * 1024 * 1024;
// Scripts and assets: a longer body is not stored.
inline constexpr std::size_t STORED_BODY_LIMIT = 2 * 1024 * 1024;

// Whether a run for a page on an address of kind `page` may connect to an
// address of kind `address`: a public address always; a loopback,
// link-local or private one only from a page of that same kind, so that a
// site on the internet cannot make the host reach into the user's network,
// while a local development site still caches.
bool may_fetch_from(AddressKind page, AddressKind address);

struct SiteFetchBounds {
  std::chrono::milliseconds request_deadline = SITE_REQUEST_DEADLINE;
  std::chrono::steady_clock::time_point run_deadline = std::chrono::steady_clock::now() + SITE_RUN_DEADLINE;
  // Once it tells true, nothing more is sent and the requests under way are
  // given up: the run's work is no longer wanted.
  std::function<bool()> given_up = {};
};

class SiteFetcher {
 public:
  // Fails with the client's builder failure text (a user agent that is no
  // header value).
  static Result<SiteFetcher> create(const std::string& user_agent, Url page, std::string cookie_text,
                                    AddressKind page_kind, SiteFetchBounds bounds);

  // A GET of `url`; the body stops being read past `max_body` bytes. Once
  // the run's deadline has passed, fails at once as unanswered.
  Result<HttpResponse> get(std::string_view url, std::size_t max_body) const;

  // Whether the run's deadline cut a request short or kept one from being
  // sent.
  bool ran_out_of_time() const { return ran_out_->load(); }

 private:
  SiteFetcher(std::unique_ptr<HttpClient> client, Url page, std::string cookie_text, AddressKind page_kind,
              SiteFetchBounds bounds);

  std::unique_ptr<HttpClient> client_;
  Url page_;
  std::string cookie_text_;
  AddressKind page_kind_;
  SiteFetchBounds bounds_;
  std::unique_ptr<std::atomic<bool>> ran_out_ = std::make_unique<std::atomic<bool>>(false);
};

// A response body as text: invalid UTF-8 sequences replaced; fails with the
// client's text when the body broke off or was too long.
Result<std::string> body_text(const HttpResponse& response);

// Whether a response of a request for `url` may be stored: a success status,
// a whole body, and no redirect to another origin (what a page's own request
// for it would not be given either).
bool storable_response(const HttpResponse& response, std::string_view url);

// The MIME type the response names (Content-Type cut at ";", trimmed, lower
// case); empty when it names none.
std::string response_mime(const HttpResponse& response);

}  // namespace orvi
