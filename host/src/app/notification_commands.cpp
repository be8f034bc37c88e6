#include "app/notification_commands.h"

#include "app/app.h"
#include "app/args.h"

namespace orvi {
namespace {

Result<Json> show_notification_command(App& app, const Args& args) {
  return null_or_error(app.notifier.notify(args.text("title"), args.opt_text("body")));
}

// The desktop applies its own notification settings when one is shown, so
// there is nothing to ask here.
Result<Json> request_notification_permission_command(App&, const Args&) { return Json("granted"); }

// Paths come from the chrome's download records and are used as they are.
Result<Json> reveal_download_command(App& app, const Args& args) {
  if (auto revealed = app.opener.reveal_path(args.text("path")); !revealed) {
    return error("Failed to reveal file: " + revealed.error());
  }
  return Json(nullptr);
}

Result<Json> open_download_command(App& app, const Args& args) {
  if (auto opened = app.opener.open_path(args.text("path")); !opened) {
    return error("Failed to open file: " + opened.error());
  }
  return Json(nullptr);
}

}  // namespace

void register_notification_commands(CommandTable& table) {
  table.add({"show_notification",
             {required("title", ArgType::Text), optional("body", ArgType::Text)},
             Runs::Main,
             show_notification_command});
  table.add({"request_notification_permission", {}, Runs::Main, request_notification_permission_command});
  table.add({"reveal_download", {required("path", ArgType::Text)}, Runs::Main, reveal_download_command});
  table.add({"open_download", {required("path", ArgType::Text)}, Runs::Main, open_download_command});
}

}  // namespace orvi
