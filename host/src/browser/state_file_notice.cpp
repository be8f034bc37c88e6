/*
 * Words and sends the two desktop notifications about the browser's state file: one when it could
 * not be read at start, one when a change could not be written. The first is sent directly, the
 * second by way of the main thread.
 */
#include "browser/state_file_notice.h"

#include <cstdio>
#include <string>

#include "app/app.h"
#include "browser/browser_state.h"
#include "config/app_context.h"

namespace orvi {
namespace {

constexpr const char* TITLE = "Settings could not be read";
constexpr const char* UNSAVED_TITLE = "Settings could not be saved";

std::string body_of(const UnreadableStateFile& found) {
  const std::string started = std::string(PRODUCT_NAME) + " started with its default settings";
  // The copy is either a path or the error that prevented it; without a copy the text says that
  // the file is left alone and gets no changes.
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

void tell_of_unsaved_change(App& app, const std::filesystem::path& file, const std::string& reason) {
  std::fprintf(stderr, "%s could not be written (%s): changes made in this run may be lost\n", file.c_str(),
               reason.c_str());
  std::fflush(stderr);
  std::string body = std::string(PRODUCT_NAME) + " could not save a change to " + file.string() + " (" + reason +
                     "). Changes made from now on may be gone at the next start.";
  // The body moves into the task, which may run after this call has returned.
  app.shell.post_to_main([&app, body = std::move(body)] { (void)app.notifier.notify(UNSAVED_TITLE, body); });
}

}  // namespace orvi
