#include "browser/page_notifications.h"

#include <optional>

#include "app/app.h"
#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/runtime.h"
#include "browser/site_permissions.h"
#include "common/url.h"

namespace orvi {
namespace {

constexpr const char* KIND = "notifications";

// The origin names the notification, its page's title and text follow.
void show(App& app, const std::string& origin, const std::string& title, const std::string& body) {
  (void)app.notifier.notify(origin, body.empty() ? title : title + "\n" + body);
}

// What the private tab `label` answered for `origin`, if it is one and did.
std::optional<bool> private_answer(App& app, const std::string& label, const std::string& origin) {
  const auto& answers = app.browser.private_notification_answers;
  const auto tab = answers.find(label);
  if (tab == answers.end()) return std::nullopt;
  const auto answer = tab->second.find(origin);
  if (answer == tab->second.end()) return std::nullopt;
  return answer->second;
}

shell::PermissionAnswer stored_answer(App& app, const std::string& origin) {
  const BrowserState state = load_state(app);
  const auto site = state.site_permissions.find(origin);
  if (site == state.site_permissions.end()) return shell::PermissionAnswer::Default;
  const auto decision = site->second.find(KIND);
  return decision == site->second.end() ? shell::PermissionAnswer::Default : answer_for_decision(decision->second);
}

shell::PageQuestion notifications_question(App& app, const std::string& label, const std::string& origin,
                                           const std::string& title, const std::string& body) {
  shell::PageQuestion question;
  question.message = origin + " wants to show notifications";
  question.accept = "Allow";
  question.refuse = "Block";
  question.on_answer = [&app, label, origin, title, body, is_private = is_private_view(app, label)](bool allowed) {
    // A private tab leaves nothing behind, its answers neither: they last
    // as long as the tab, so that its pages are not asked again meanwhile.
    if (is_private) {
      app.browser.private_notification_answers[label][origin] = allowed;
    } else {
      update_state_later(app, [&](BrowserState& state) {
        state.site_permissions[origin].insert_or_assign(KIND, allowed ? "allow" : "block");
      });
    }
    if (allowed) show(app, origin, title, body);
  };
  return question;
}

}  // namespace

void show_page_notification(App& app, const std::string& label, const std::string& title, const std::string& body) {
  if (title.empty()) return;
  auto address = app.shell.current_url(label);
  if (!address) return;
  auto page = parse_url(*address);
  if (!page) return;
  auto origin = url_origin(*page);
  if (!origin) return;
  if (const auto answered = private_answer(app, label, *origin)) {
    if (*answered) show(app, *origin, title, body);
    return;
  }
  switch (stored_answer(app, *origin)) {
    case shell::PermissionAnswer::Allow:
      show(app, *origin, title, body);
      return;
    case shell::PermissionAnswer::Default:
    case shell::PermissionAnswer::Ask:
      // One question at a time: what the page shows meanwhile is not shown.
      (void)app.shell.ask_over_page(label, notifications_question(app, label, *origin, title, body));
      return;
    case shell::PermissionAnswer::Deny:
      return;
  }
}

}  // namespace orvi
