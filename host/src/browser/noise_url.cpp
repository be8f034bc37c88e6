#include "browser/noise_url.h"

#include <array>

#include "common/text.h"

namespace orvi {
namespace {

// An embedded consent frame, a consent service, and an account sign-in
// service's login pages.
constexpr std::array<std::string_view, 4> NOISE_URL_MARKERS = {
    "/_/bscframe",
    "consent.google.com/",
    "accounts.google.com/ServiceLogin",
    "accounts.google.com/v3/signin",
};

}  // namespace

bool is_noise_url(std::string_view url) {
  const auto text = trim(url);
  if (text.empty() || text == "about:blank" || text.starts_with("redevazezir://")) return true;
  for (auto marker : NOISE_URL_MARKERS) {
    if (text.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace orvi
