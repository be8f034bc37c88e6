#pragma once

#include <string>
#include <string_view>

namespace orvi {

struct App;

// The agent of tab web views and of the site cache's fetches when the user has
// chosen none. The chrome offers the same text as its first preset.
inline constexpr std::string_view DEFAULT_USER_AGENT =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "RedeVazezir/0.1.0 Safari/605.1.15";

// The stored user agent exactly as stored, when its trimmed text is not empty
// and the engine takes it (check_user_agent); otherwise DEFAULT_USER_AGENT.
// Read when a tab web view is created, so a changed agent reaches only web
// views created afterwards.
std::string effective_user_agent(App& app);

}  // namespace orvi
