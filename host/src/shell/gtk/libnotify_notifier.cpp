#include "shell/gtk/libnotify_notifier.h"

#include <libnotify/notify.h>

#include <memory>

namespace orvi::shell {
namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

bool ensure_initialised(const std::string& app_name) {
  return notify_is_initted() != FALSE || notify_init(app_name.c_str()) != FALSE;
}

}  // namespace

LibnotifyNotifier::LibnotifyNotifier(const std::string& app_name) : app_name_(app_name) {
  // A failure here shows again, as an error, on the first notification.
  (void)ensure_initialised(app_name_);
}

Status LibnotifyNotifier::notify(const std::string& title, const std::optional<std::string>& body) {
  if (!ensure_initialised(app_name_)) return error("The notification service could not be initialised");
  std::unique_ptr<NotifyNotification, GObjectUnref> notification(
      notify_notification_new(title.c_str(), body ? body->c_str() : nullptr, nullptr));
  GError* raw = nullptr;
  if (notify_notification_show(notification.get(), &raw) == FALSE) {
    std::unique_ptr<GError, GErrorFree> failure(raw);
    return error(failure ? failure->message : "The notification could not be shown");
  }
  return {};
}

}  // namespace orvi::shell
