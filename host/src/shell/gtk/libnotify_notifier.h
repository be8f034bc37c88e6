#pragma once

#include <string>

#include "shell/shell.h"

namespace orvi::shell {

// Desktop notifications through libnotify, over the session bus's
// org.freedesktop.Notifications service. Main thread only.
class LibnotifyNotifier : public Notifier {
 public:
  // Registers the application's name with libnotify, once per process.
  explicit LibnotifyNotifier(const std::string& app_name);

 protected:
  // Sets the title and, when given, the body; nothing else. Answers once the
  // service has taken the notification, or the service's error text.
  Status show(const std::string& title, const std::optional<std::string>& body) override;

 private:
  std::string app_name_;
};

}  // namespace orvi::shell
