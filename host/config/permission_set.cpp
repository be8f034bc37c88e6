/*
 * Turns the constant tables below into the set of plugin commands the chrome page may invoke and
 * the URLs the opener may open. A capability names permissions; each permission is looked up as a
 * default set, and each command of that set becomes one grant carrying the capability's window and
 * web-view patterns. PermissionSet then answers by lookup and pattern match, and refuses whatever
 * no entry covers. An unknown permission or a bad pattern fails the whole build.
 */
#include "config/permission_set.h"

#include <array>
#include <span>

namespace orvi {
namespace {

// Characters a window or web-view label may hold.
constexpr std::string_view LABEL_ALPHABET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-/:_";

// The default permission set of a manifest: the commands it allows.
struct DefaultSet {
  std::string_view manifest;  // "core:event", "notification"
  // A view, not a copy: the array it refers to must live as long as the set, as the constants
  // below do.
  std::span<const std::string_view> commands;
};

constexpr std::array<std::string_view, 4> EVENT_COMMANDS = {"listen", "unlisten", "emit", "emit_to"};

constexpr std::array<std::string_view, 17> NOTIFICATION_COMMANDS = {"is_permission_granted",
                                                                    "request_permission",
                                                                    "notify",
                                                                    "register_action_types",
                                                                    "register_listener",
                                                                    "cancel",
                                                                    "cancel_all",
                                                                    "get_pending",
                                                                    "get_active",
                                                                    "remove_active",
                                                                    "check_permissions",
                                                                    "show",
                                                                    "batch",
                                                                    "list_channels",
                                                                    "create_channel",
                                                                    "delete_channel",
                                                                    "permission_state"};

constexpr std::array<std::string_view, 2> OPENER_COMMANDS = {"open_url", "reveal_item_in_dir"};

// Of the shell core's catalogue only event listening is served by this shell;
// the window, web-view, menu and other core commands have no host side and
// stay refused.
constexpr std::array<DefaultSet, 3> DEFAULT_SETS = {{
    {"core:event", EVENT_COMMANDS},
    {"notification", NOTIFICATION_COMMANDS},
    {"opener", OPENER_COMMANDS},
}};

// The one capability: the chrome page, local content in the window "main".
struct Capability {
  std::span<const std::string_view> windows;
  std::span<const std::string_view> webviews;
  std::span<const std::string_view> permissions;  // "<manifest>:default"
};

constexpr std::array<std::string_view, 1> CHROME_WINDOWS = {"main"};
constexpr std::array<std::string_view, 3> CHROME_PERMISSIONS = {"core:event:default", "notification:default",
                                                                "opener:default"};
// With no web-view patterns, these grants rest on the window label alone.
constexpr Capability CHROME_CAPABILITY = {CHROME_WINDOWS, {}, CHROME_PERMISSIONS};

constexpr std::array<std::string_view, 4> OPENER_URL_SCOPE = {"mailto:*", "tel:*", "http://*", "https://*"};

// "core:event" + "listen" → "plugin:event|listen".
std::string plugin_command_name(std::string_view manifest, std::string_view command) {
  // Only the "core:" prefix is dropped; other manifest names stay whole, so "notification" +
  // "notify" gives "plugin:notification|notify".
  if (manifest.starts_with("core:")) manifest.remove_prefix(5);
  return "plugin:" + std::string(manifest) + "|" + std::string(command);
}

// Stops at the first pattern that does not compile. An empty list is no error: it gives an empty
// vector, which later matches nothing.
Result<std::vector<Glob>> compile_all(std::span<const std::string_view> patterns, std::string_view alphabet) {
  std::vector<Glob> out;
  for (auto pattern : patterns) {
    auto glob = Glob::compile(pattern, alphabet);
    if (!glob) return error(glob.error());
    out.push_back(std::move(*glob));
  }
  return out;
}

const DefaultSet* find_default_set(std::string_view permission) {
  constexpr std::string_view suffix = ":default";
  // "core:event:default" loses its 8-character suffix and is looked up as "core:event". The
  // returned pointer refers to the constant table, so it stays valid for the whole run.
  if (!permission.ends_with(suffix)) return nullptr;
  permission.remove_suffix(suffix.size());
  for (const auto& set : DEFAULT_SETS) {
    if (set.manifest == permission) return &set;
  }
  return nullptr;
}

// The patterns are compiled once and copied into each grant; the copies share the compiled spec.
// The chrome's capability yields 4 + 17 + 2 = 23 grants.
Result<std::vector<Grant>> resolve(const Capability& capability) {
  auto windows = compile_all(capability.windows, LABEL_ALPHABET);
  if (!windows) return error(windows.error());
  auto webviews = compile_all(capability.webviews, LABEL_ALPHABET);
  if (!webviews) return error(webviews.error());
  std::vector<Grant> grants;
  for (auto permission : capability.permissions) {
    const DefaultSet* set = find_default_set(permission);
    // Failing here, rather than skipping the name, keeps a misspelt permission from silently
    // leaving its commands refused.
    if (set == nullptr) return error("unknown permission `" + std::string(permission) + "`");
    for (auto command : set->commands) {
      grants.push_back(Grant{plugin_command_name(set->manifest, command), *windows, *webviews});
    }
  }
  return grants;
}

}  // namespace

PermissionSet::PermissionSet(std::vector<Grant> grants, std::vector<Glob> opener_url_scope)
    : opener_url_scope_(std::move(opener_url_scope)) {
  for (auto& grant : grants) {
    // The key needs its own copy, since the grant that holds the name is moved in the same call.
    // If a command is granted twice, the later grant replaces the earlier one; their patterns are
    // not merged.
    auto name = grant.command;
    grants_.insert_or_assign(std::move(name), std::move(grant));
  }
}

bool PermissionSet::allows(std::string_view command, const PluginCaller& caller) const {
  // Comes before the lookup, so a page that is not local is refused whatever the grants say.
  if (!caller.local_content) return false;
  // The map's transparent comparator lets a view be looked up without building a string.
  const auto it = grants_.find(command);
  if (it == grants_.end()) return false;
  const Grant& grant = it->second;
  // One match is enough, by window or by web view; the two lists are alternatives, not joint
  // conditions.
  for (const auto& window : grant.windows) {
    if (window.matches(caller.window_label)) return true;
  }
  for (const auto& webview : grant.webviews) {
    if (webview.matches(caller.webview_label)) return true;
  }
  return false;
}

bool PermissionSet::opener_may_open(std::string_view url) const {
  for (const auto& pattern : opener_url_scope_) {
    if (pattern.matches(url)) return true;
  }
  return false;
}

Result<PermissionSet> build_permission_set() {
  auto grants = resolve(CHROME_CAPABILITY);
  if (!grants) return error(grants.error());
  // The empty alphabet turns off the character check, which is meant for labels and not for URLs.
  auto scope = compile_all(OPENER_URL_SCOPE, {});
  if (!scope) return error(scope.error());
  return PermissionSet(std::move(*grants), std::move(*scope));
}

}  // namespace orvi
