/*
 * Sends the GET requests of a caching run through one HTTP client and judges what comes back. A
 * fetcher is made once with the page, its cookies and the bounds; each get() derives its deadline,
 * address filter and cookie header from them, and raises a flag when the run's time was what
 * stopped it. The free functions turn a response into text, decide whether it may be stored, and
 * read its type.
 */
#include "browser/site_cache/site_fetch.h"

#include <glib.h>

#include <algorithm>

#include "browser/site_cache/asset_types.h"
#include "common/text.h"

namespace orvi {

bool may_fetch_from(AddressKind page, AddressKind address) { return address == AddressKind::Public || address == page; }

Result<SiteFetcher> SiteFetcher::create(const std::string& user_agent, Url page, std::string cookie_text,
                                        AddressKind page_kind, SiteFetchBounds bounds) {
  HttpClient::Options options;
  options.user_agent = user_agent;
  options.connect_timeout = SITE_CONNECT_TIMEOUT;
  options.stall_timeout = SITE_STALL_TIMEOUT;
  auto client = HttpClient::create(std::move(options));
  if (!client) return Error{client.error()};
  return SiteFetcher(std::move(client).value(), std::move(page), std::move(cookie_text), page_kind, bounds);
}

SiteFetcher::SiteFetcher(std::unique_ptr<HttpClient> client, Url page, std::string cookie_text, AddressKind page_kind,
                         SiteFetchBounds bounds)
    : client_(std::move(client)),
      page_(std::move(page)),
      cookie_text_(std::move(cookie_text)),
      page_kind_(page_kind),
      bounds_(bounds) {}

Result<HttpResponse> SiteFetcher::get(std::string_view url, std::size_t max_body) const {
  HttpRequest request;
  request.url = std::string(url);
  request.max_body_bytes = max_body;
  // Rounded up: a request the run's deadline cuts short ends at or after it.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(bounds_.run_deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) {
    // The flag sits behind a pointer, so that this const method can set it and the fetcher can
    // still be moved, which a plain atomic member would prevent.
    ran_out_->store(true);
    return error(http_failure::sending(url));
  }
  // An empty function is allowed and has to be tested first, since calling one throws.
  if (bounds_.given_up && bounds_.given_up()) return error(http_failure::sending(url));
  request.abandoned = bounds_.given_up;
  // With 20 s of the run left and a request bound of 60 s this is true and the request gets 20 s;
  // with 90 s left it is false and the request gets 60 s.
  const bool cut_by_run = left < bounds_.request_deadline;
  request.deadline = std::min(left, bounds_.request_deadline);
  request.allow_address = [kind = page_kind_](std::string_view address) {
    // An address whose kind cannot be told is refused.
    const auto each = numeric_address_kind(address);
    return each && may_fetch_from(kind, *each);
  };
  if (!cookie_text_.empty()) {
    // The client drops the header itself when a redirect leaves this origin.
    auto target = parse_url(url);
    if (target && target->scheme == page_.scheme && target->host == page_.host) {
      request.headers.emplace_back("Cookie", cookie_text_);
    }
  }
  auto response = client_->send(request);
  // A failure before the run's deadline, such as a refused connection, does not count as running
  // out of time. A body that broke off does count once the deadline has passed, although a
  // response is there.
  if (cut_by_run && (!response || response->body_error) && std::chrono::steady_clock::now() >= bounds_.run_deadline) {
    ran_out_->store(true);
  }
  return response;
}

Result<std::string> body_text(const HttpResponse& response) {
  auto text = response.text();
  if (!text) return text;
  // Most bodies are valid already and go as they are (a NUL byte fails the
  // check but not the decoder, which keeps it).
  if (g_utf8_validate(text->data(), static_cast<gssize>(text->size()), nullptr)) return text;
  return utf8_lossy(*text);
}

bool storable_response(const HttpResponse& response, std::string_view url) {
  if (!response.success() || response.body_error) return false;
  auto asked = parse_url(url);
  auto answered = parse_url(response.final_url);
  return asked && answered && url_origin(*asked) == url_origin(*answered);
}

std::string response_mime(const HttpResponse& response) {
  const auto types = response.header_values("Content-Type");
  return types.empty() ? std::string() : mime_of_content_type(types.front());
}

}  // namespace orvi
