#include "browser/stored_address.h"

#include "browser/noise_url.h"

namespace orvi {

bool fits_state_file(std::string_view url) { return url.size() <= STORED_ADDRESS_MAX_BYTES; }

bool is_kept_in_history(std::string_view url) { return fits_state_file(url) && !is_noise_url(url); }

}  // namespace orvi
