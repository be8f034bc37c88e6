#include "browser/site_cache/site_fetch.h"

#include <glib.h>

#include "common/text.h"

namespace orvi {

Result<SiteFetcher> SiteFetcher::create(const std::string& user_agent, Url page, std::string cookie_text) {
  HttpClient::Options options;
  options.user_agent = user_agent;
  options.connect_timeout = SITE_CONNECT_TIMEOUT;
  options.stall_timeout = SITE_STALL_TIMEOUT;
  auto client = HttpClient::create(std::move(options));
  if (!client) return Error{client.error()};
  return SiteFetcher(std::move(client).value(), std::move(page), std::move(cookie_text));
}

SiteFetcher::SiteFetcher(std::unique_ptr<HttpClient> client, Url page, std::string cookie_text)
    : client_(std::move(client)), page_(std::move(page)), cookie_text_(std::move(cookie_text)) {}

Result<HttpResponse> SiteFetcher::get(std::string_view url, std::size_t max_body) const {
  HttpRequest request;
  request.url = std::string(url);
  request.max_body_bytes = max_body;
  if (!cookie_text_.empty()) {
    // The client drops the header itself when a redirect leaves this origin.
    auto target = parse_url(url);
    if (target && target->scheme == page_.scheme && target->host == page_.host) {
      request.headers.emplace_back("Cookie", cookie_text_);
    }
  }
  return client_->send(request);
}

Result<std::string> body_text(const HttpResponse& response) {
  auto text = response.text();
  if (!text) return text;
  // Most bodies are valid already and go as they are (a NUL byte fails the
  // check but not the decoder, which keeps it).
  if (g_utf8_validate(text->data(), static_cast<gssize>(text->size()), nullptr)) return text;
  return utf8_lossy(*text);
}

}  // namespace orvi
