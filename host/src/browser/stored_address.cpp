#include "browser/stored_address.h"

#include "browser/noise_url.h"

namespace orvi {
namespace {

// What the chrome writes for its own new-tab page: no address, and the title
// it gives an ordinary new tab.
constexpr std::string_view NEW_TAB_TITLE = "New Tab";
constexpr std::string_view NEW_TAB_URL = "";

}  // namespace

bool fits_state_file(std::string_view url) { return url.size() <= STORED_ADDRESS_MAX_BYTES; }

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
