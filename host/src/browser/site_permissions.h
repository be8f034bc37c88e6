#pragma once

// Answers a page's request for a permission from the decisions the user
// stored for its site.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell.h"

namespace orvi {

struct App;

// The key a decision is stored under: the kind's name in lower case.
std::string_view permission_kind_key(shell::PermissionKind kind);

// "allow", "grant" and "granted" allow; "deny", "denied" and "block" refuse;
// any other text leaves the question to the engine. Case counts.
shell::PermissionAnswer answer_for_decision(std::string_view decision);

// The popover's label of a kind the user decides in the site popover
// ("Camera", "Mic", "Location", "Notify"); none for the other kinds.
std::optional<std::string_view> permission_kind_label(shell::PermissionKind kind);

// Reads the decisions afresh for the origin of the page the tab web view
// `label` shows, whichever frame asked. Several kinds asked at once are
// allowed only when each is allowed and refused when any is refused.
shell::PermissionAnswer handle_tab_permission_request(App& app, const std::string& label,
                                                      const std::vector<shell::PermissionKind>& kinds);

// The same, but where nothing stored answers a request for kinds that the
// site popover offers, the user is asked over the page (the engine would
// refuse without a word). The answer is stored for the origin as the popover
// stores it, unless the tab is private. Whether a page may save several
// files is asked too, but its answer is the tab's to keep.
shell::PermissionReply answer_tab_permission_request(App& app, const std::string& label, bool is_private,
                                                     const std::vector<shell::PermissionKind>& kinds);

}  // namespace orvi
