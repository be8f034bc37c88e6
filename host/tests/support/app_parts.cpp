/*
 * Builds the parts of a test's application in the order the header declares them, then fills in
 * the browser's hooks once all members exist.
 */
#include "support/app_parts.h"

#include "app/browser_hooks.h"
#include "app/commands.h"

namespace orvi::test {

AppParts::AppParts(shell::Shell& shell, shell::Paths& paths)
    : commands_(build_command_table()),
      auth_{HttpClient::create({CLOUD_USER_AGENT, true}).value()},
      permissions_(build_permission_set().value()),
      app_{shell,       notifier_, opener_, paths, tasks_, auth_, commands_, browser_, "https://cloud.invalid",
           permissions_} {
  browser_.hooks = make_browser_hooks();
}

AppParts::~AppParts() = default;

}  // namespace orvi::test
