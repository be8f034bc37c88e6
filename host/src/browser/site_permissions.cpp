/*
 * Turns the decisions stored for a page's origin into an answer to its permission request. Both
 * request functions read one stored answer for each kind asked and combine them into a single one.
 * The first returns that as it is; the second goes on when nothing is settled, and builds a
 * question for the user whose answer is written back under the same keys that the next request
 * reads.
 */
#include "browser/site_permissions.h"

#include <algorithm>

#include "app/app.h"
#include "browser/browser_state.h"
#include "common/url.h"

namespace orvi {

using shell::PermissionAnswer;
using shell::PermissionKind;

// These texts are keys in the saved state: changing one cuts off the decisions already stored
// under it.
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
  // Reached only by a value that is none of the enumerators.
  return "other";
}

PermissionAnswer answer_for_decision(std::string_view decision) {
  if (decision == "allow" || decision == "grant" || decision == "granted") return PermissionAnswer::Allow;
  if (decision == "deny" || decision == "denied" || decision == "block") return PermissionAnswer::Deny;
  return PermissionAnswer::Default;
}

// Having a label also decides whether a kind can be asked about: answer_tab_permission_request
// gives up on a request with an unlabelled kind it would have to ask for.
std::optional<std::string_view> permission_kind_label(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::Camera:
      return "Camera";
    case PermissionKind::Microphone:
      return "Mic";
    case PermissionKind::Geolocation:
      return "Location";
    case PermissionKind::Notifications:
      return "Notify";
    default:
      return std::nullopt;
  }
}

namespace {

// The stored answer to each kind, in order, for the origin of the page.
struct StoredAnswers {
  std::string origin;
  // Parallel to the kinds of the request: answers[i] belongs to kinds[i].
  std::vector<PermissionAnswer> answers;
};

std::optional<StoredAnswers> stored_answers(App& app, const std::string& label,
                                            const std::vector<PermissionKind>& kinds) {
  // An empty request must stop here, since combined() would find all of no answers allowed and
  // allow it.
  if (kinds.empty()) return std::nullopt;
  auto address = app.shell.current_url(label);
  if (!address) return std::nullopt;
  auto url = parse_url(*address);
  if (!url) return std::nullopt;
  auto origin = url_origin(*url);
  if (!origin) return std::nullopt;

  const BrowserState state = load_state(app);
  const auto site = state.site_permissions.find(*origin);
  // The origin is moved away here, so the lookup of the site has to come before.
  StoredAnswers stored{std::move(*origin), {}};
  for (const PermissionKind kind : kinds) {
    if (site == state.site_permissions.end()) {
      stored.answers.push_back(PermissionAnswer::Default);
      continue;
    }
    const auto decision = site->second.find(std::string(permission_kind_key(kind)));
    stored.answers.push_back(decision == site->second.end() ? PermissionAnswer::Default
                                                            : answer_for_decision(decision->second));
  }
  return stored;
}

// Any refusal refuses; all must be allowed to allow.
PermissionAnswer combined(const std::vector<PermissionAnswer>& answers) {
  // Allow with Deny gives Deny; Allow with Default gives Default, which leaves the matter open.
  if (std::ranges::find(answers, PermissionAnswer::Deny) != answers.end()) return PermissionAnswer::Deny;
  const bool all_allowed =
      std::ranges::all_of(answers, [](PermissionAnswer answer) { return answer == PermissionAnswer::Allow; });
  return all_allowed ? PermissionAnswer::Allow : PermissionAnswer::Default;
}

// The tab keeps the answer for the rest of the page's document: the site
// popover offers no choice for it, so a stored answer could never be taken
// back.
shell::PageQuestion downloads_question(const StoredAnswers& stored) {
  shell::PageQuestion question;
  question.message = stored.origin + " wants to download several files";
  question.accept = "Allow";
  question.refuse = "Block";
  return question;
}

}  // namespace

PermissionAnswer handle_tab_permission_request(App& app, const std::string& label,
                                               const std::vector<PermissionKind>& kinds) {
  const auto stored = stored_answers(app, label, kinds);
  return stored ? combined(stored->answers) : PermissionAnswer::Default;
}

shell::PermissionReply answer_tab_permission_request(App& app, const std::string& label, bool is_private,
                                                     const std::vector<PermissionKind>& kinds) {
  auto stored = stored_answers(app, label, kinds);
  if (!stored) return {};
  const PermissionAnswer answer = combined(stored->answers);
  if (answer != PermissionAnswer::Default) return {answer, {}};
  // Holds only when this is the sole kind asked. Together with others it reaches the loop below,
  // where it has no label.
  if (kinds == std::vector{PermissionKind::AutomaticDownloads})
    return {PermissionAnswer::Ask, downloads_question(*stored)};

  // Only what is not allowed yet is asked.
  std::vector<std::string> keys;
  std::string labels;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // No answer is Deny at this point, so what remains is undecided. With the camera allowed and
    // the microphone not, the labels are "Mic" and the keys hold just "microphone".
    if (stored->answers[i] == PermissionAnswer::Allow) continue;
    const auto kind_label = permission_kind_label(kinds[i]);
    // One undecided kind without a label ends the whole request with the empty reply, even if
    // labelled kinds came before it.
    if (!kind_label) return {};
    keys.emplace_back(permission_kind_key(kinds[i]));
    labels += (labels.empty() ? "" : ", ") + std::string(*kind_label);
  }
  shell::PageQuestion prompt;
  prompt.message = stored->origin + " asks for: " + labels;
  prompt.accept = "Allow";
  prompt.refuse = "Block";
  // The answer comes after this function has returned, so origin and keys are held as copies; app
  // is held by reference and must outlive the question.
  prompt.on_answer = [&app, origin = stored->origin, keys, is_private](bool allowed) {
    if (is_private) return;
    update_state_later(app, [&](BrowserState& state) {
      // One answer covers each kind that was asked about. Both words are among those
      // answer_for_decision knows, so the next request is settled without a question.
      for (const auto& key : keys) state.site_permissions[origin].insert_or_assign(key, allowed ? "allow" : "block");
    });
  };
  return {PermissionAnswer::Ask, std::move(prompt)};
}

}  // namespace orvi
