#include "browser/state_file_notice.h"

#include <string>

#include "app/app.h"
#include "browser/browser_state.h"
#include "config/app_context.h"

namespace orvi {
namespace {

constexpr const char* TITLE = "Settings could not be read";

std::string body_of(const UnreadableStateFile& found) {
  const std::string started = std::string(PRODUCT_NAME) + " started with its default settings";
  if (found.copy) {
    return started + ". What " + found.file.string() + " held, bookmarks and history included, is kept in " +
           found.copy->string() + ".";
  }
  return started + ", and leaves " + found.file.string() + " as it is (" + found.copy.error() +
         "): no change is saved to it.";
}

}  // namespace

void tell_of_unreadable_state_file(App& app) {
  const auto found = set_aside_unreadable_state(app);
  // Without a notification service the line on the error stream remains.
  if (found) (void)app.notifier.notify(TITLE, body_of(*found));
}

}  // namespace orvi
