#include "browser/user_agent.h"

#include "browser/browser_state.h"
#include "common/text.h"
#include "common/user_agent_check.h"

namespace orvi {

std::string effective_user_agent(App& app) {
  auto state = load_state(app);
  // An agent the engine refuses, written by hand or by an older version, would
  // leave tabs with the engine's own agent and fail every site-cache fetch.
  if (state.user_agent && !trim(*state.user_agent).empty() && check_user_agent(*state.user_agent)) {
    return std::move(*state.user_agent);
  }
  return std::string(DEFAULT_USER_AGENT);
}

}  // namespace orvi
