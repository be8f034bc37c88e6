#include "shell/gtk/libnotify_notifier.h"

#include <libnotify/notify.h>

#include "common/c_ptr.h"
#include "shell/gtk/g_ref.h"

namespace orvi::shell {
namespace {

bool ensure_initialised(const std::string& app_name) {
  return notify_is_initted() != FALSE || notify_init(app_name.c_str()) != FALSE;
}

}  // namespace

LibnotifyNotifier::LibnotifyNotifier(const std::string& app_name) : app_name_(app_name) {
  // A failure here shows again, as an error, on the first notification.
  (void)ensure_initialised(app_name_);
}

Status LibnotifyNotifier::show(const std::string& title, const std::optional<std::string>& body) {
  if (!ensure_initialised(app_name_)) return error("The notification service could not be initialised");
  // Servers read the body as markup; a page's text must show as written, not
  // as links or images. The title is plain text to them already.
  const GCharPtr text(body ? g_markup_escape_text(body->c_str(), static_cast<gssize>(body->size())) : nullptr);
  auto notification = gtk::GRef<NotifyNotification>::adopt(notify_notification_new(title.c_str(), text.get(), nullptr));
  GError* raw = nullptr;
  if (notify_notification_show(notification.get(), &raw) == FALSE) {
    GErrorPtr failure(raw);
    return error(failure ? failure->message : "The notification could not be shown");
  }
  return {};
}

}  // namespace orvi::shell
