#pragma once

#include <string_view>

namespace orvi {

// Addresses that never enter the history: blank, "about:blank", the browser's
// own scheme, and outside consent and sign-in interstitials.
bool is_noise_url(std::string_view url);

}  // namespace orvi
