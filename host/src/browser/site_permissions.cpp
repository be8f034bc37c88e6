#include "browser/site_permissions.h"

#include <algorithm>

#include "app/app.h"
#include "browser/browser_state.h"
#include "common/url.h"

namespace orvi {

using shell::PermissionAnswer;
using shell::PermissionKind;

std::string_view permission_kind_key(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::Microphone:
      return "microphone";
    case PermissionKind::Camera:
      return "camera";
    case PermissionKind::Geolocation:
      return "geolocation";
    case PermissionKind::Notifications:
      return "notifications";
    case PermissionKind::ClipboardRead:
      return "clipboardread";
    case PermissionKind::DisplayCapture:
      return "displaycapture";
    case PermissionKind::Midi:
      return "midi";
    case PermissionKind::Sensors:
      return "sensors";
    case PermissionKind::MediaKeySystemAccess:
      return "mediakeysystemaccess";
    case PermissionKind::LocalFonts:
      return "localfonts";
    case PermissionKind::WindowManagement:
      return "windowmanagement";
    case PermissionKind::PointerLock:
      return "pointerlock";
    case PermissionKind::AutomaticDownloads:
      return "automaticdownloads";
    case PermissionKind::FileSystemAccess:
      return "filesystemaccess";
    case PermissionKind::Autoplay:
      return "autoplay";
    case PermissionKind::Other:
      return "other";
  }
  return "other";
}

PermissionAnswer answer_for_decision(std::string_view decision) {
  if (decision == "allow" || decision == "grant" || decision == "granted") return PermissionAnswer::Allow;
  if (decision == "deny" || decision == "denied" || decision == "block") return PermissionAnswer::Deny;
  return PermissionAnswer::Default;
}

PermissionAnswer handle_tab_permission_request(App& app, const std::string& label,
                                               const std::vector<PermissionKind>& kinds) {
  if (kinds.empty()) return PermissionAnswer::Default;
  auto address = app.shell.current_url(label);
  if (!address) return PermissionAnswer::Default;
  auto url = parse_url(*address);
  if (!url) return PermissionAnswer::Default;
  const auto origin = url_origin(*url);
  if (!origin) return PermissionAnswer::Default;

  const BrowserState state = load_state(app);
  const auto site = state.site_permissions.find(*origin);
  std::vector<PermissionAnswer> answers;
  for (const PermissionKind kind : kinds) {
    if (site == state.site_permissions.end()) {
      answers.push_back(PermissionAnswer::Default);
      continue;
    }
    const auto decision = site->second.find(std::string(permission_kind_key(kind)));
    answers.push_back(decision == site->second.end() ? PermissionAnswer::Default
                                                     : answer_for_decision(decision->second));
  }
  if (std::ranges::find(answers, PermissionAnswer::Deny) != answers.end()) return PermissionAnswer::Deny;
  const bool all_allowed =
      std::ranges::all_of(answers, [](PermissionAnswer answer) { return answer == PermissionAnswer::Allow; });
  return all_allowed ? PermissionAnswer::Allow : PermissionAnswer::Default;
}

}  // namespace orvi
