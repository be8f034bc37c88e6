/*
 * Supplies the script for the browser's own world in a tab's top-level document and acts on the
 * messages it posts: each is parsed as an address, its host picks the request, and the query
 * carries a notification's texts.
 */
#include "browser/page_requests.h"

#include "browser/page_notifications.h"
#include "browser/passkey_fallback.h"
#include "browser/scheme_messages.h"
#include "common/form_query.h"
#include "common/url.h"
#include "config/asset_table.h"

namespace orvi {

const std::string& page_requests_script() {
  static const std::string script = [] {
    auto asset = find_host_asset("/page_requests.js");
    return asset ? std::string(asset->bytes()) : std::string();
  }();
  return script;
}

void route_page_request(App& app, const std::string& tab_id, const std::string& label, const std::string& message) {
  auto url = parse_url(message);
  if (!url || url->scheme != MESSAGE_SCHEME || !url->host) return;
  if (*url->host == "notify") {
    // Missing values become empty strings, and show_page_notification drops a request whose title
    // is empty.
    const QueryPairs pairs = url->query ? decode_form_query(*url->query) : QueryPairs{};
    show_page_notification(app, label, last_value(pairs, "title").value_or(""), last_value(pairs, "body").value_or(""));
  } else if (*url->host == "passkey-fallback") {
    handle_passkey_fallback(app, tab_id, label);
  }
}

}  // namespace orvi
