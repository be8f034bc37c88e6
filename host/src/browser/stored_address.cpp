#include "browser/stored_address.h"

#include <algorithm>
#include <cctype>

#include "browser/noise_url.h"

namespace orvi {
namespace {

// What the chrome writes for its own new-tab page: no address, and the title
// it gives an ordinary new tab.
constexpr std::string_view NEW_TAB_TITLE = "New Tab";
constexpr std::string_view NEW_TAB_URL = "";
// Longer is no scheme that a download comes from; the rest of a cut address
// is not kept either.
constexpr std::size_t MAX_SCHEME_BYTES = 32;

}  // namespace

bool fits_state_file(std::string_view url) { return url.size() <= STORED_ADDRESS_MAX_BYTES; }

std::string storable_address(std::string_view url) {
  if (fits_state_file(url)) return std::string(url);
  const auto colon = url.find(':');
  const auto scheme = colon == std::string_view::npos ? std::string_view() : url.substr(0, colon);
  const bool is_scheme = !scheme.empty() && std::isalpha(static_cast<unsigned char>(scheme.front())) &&
                         scheme.size() <= MAX_SCHEME_BYTES && std::all_of(scheme.begin(), scheme.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                         });
  return (is_scheme ? std::string(scheme) + ":" : std::string()) + "\u2026 (cut from " + std::to_string(url.size()) +
         " bytes)";
}

DownloadRecord storable_download(DownloadRecord record) {
  record.url = storable_address(record.url);
  record.filename = storable_address(record.filename);
  return record;
}

bool is_kept_in_history(std::string_view url) { return fits_state_file(url) && !is_noise_url(url); }

std::vector<SavedTab> storable_tabs(std::vector<SavedTab> tabs) {
  for (auto& tab : tabs) {
    if (fits_state_file(tab.url)) continue;
    tab.title = NEW_TAB_TITLE;
    tab.url = NEW_TAB_URL;
  }
  return tabs;
}

}  // namespace orvi
