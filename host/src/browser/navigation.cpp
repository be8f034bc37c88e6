#include "browser/navigation.h"

#include "browser/ad_blocker.h"
#include "browser/scheme_messages.h"
#include "common/text.h"
#include "common/url.h"

namespace orvi {
namespace {

// An address the parser refuses still never reaches the engine under the
// browser's own scheme.
bool names_message_scheme(std::string_view url) {
  const auto colon = url.find(':');
  return colon != std::string_view::npos && ascii_lowercase(trim(url.substr(0, colon))) == MESSAGE_SCHEME;
}

}  // namespace

bool handle_tab_navigation(App& app, const std::string& tab_id, const std::string& /*label*/, const std::string& url) {
  auto parsed = parse_url(url);
  if (!parsed) return !names_message_scheme(url);
  if (parsed->scheme == MESSAGE_SCHEME) return false;
  if (is_web_scheme(parsed->scheme)) return !block_navigation(app, tab_id, *parsed);
  return true;
}

}  // namespace orvi
