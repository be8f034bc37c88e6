#include "browser/user_agent.h"

#include "browser/browser_state.h"
#include "common/text.h"

namespace orvi {

std::string effective_user_agent(App& app) {
  auto state = load_state(app);
  if (state.user_agent && !trim(*state.user_agent).empty()) return std::move(*state.user_agent);
  return std::string(DEFAULT_USER_AGENT);
}

}  // namespace orvi
