/*
 * Registers the chrome's commands on the browser state and carries them out. A command reads its
 * arguments first, then passes a change to the state's update function and answers with the
 * resulting record as JSON. Blank or unknown input mostly leaves the state as it was and still
 * gets the record as its reply; a user agent that fails its check is answered with an error
 * instead.
 */
#include "browser/state_commands.h"

#include <algorithm>

#include "app/app.h"
#include "app/args.h"
#include "browser/browser_state.h"
#include "browser/stored_address.h"
#include "common/text.h"
#include "common/user_agent_check.h"

namespace orvi {
namespace {

// The trimmed text, or none when it is blank.
std::optional<std::string> trimmed_or_null(std::string_view text) {
  const auto trimmed = trim(text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

Result<Json> answer_changed(App& app, const std::function<void(BrowserState&)>& change) {
  return to_json(update_state(app, change));
}

Result<Json> get_browser_state_command(App& app, const Args& /*args*/) { return to_json(load_state(app)); }

Result<Json> toggle_bookmark_command(App& app, const Args& args) {
  const auto title = args.text("title");
  const auto url = args.text("url");
  return answer_changed(app, [&](BrowserState& state) {
    auto& bookmarks = state.bookmarks;
    const auto found =
        std::find_if(bookmarks.begin(), bookmarks.end(), [&](const Bookmark& b) { return b.url == url; });
    // Removal comes before the blank check, so a stored bookmark with a blank address can still be
    // taken out, though none can be added. Addresses are compared exactly: two that differ in a
    // trailing slash are two bookmarks.
    if (found != bookmarks.end()) {
      bookmarks.erase(found);
      return;
    }
    if (trim(url).empty()) return;
    const auto shown = trim(title);
    // New bookmarks go to the front, and a blank title is replaced by the address.
    bookmarks.insert(bookmarks.begin(), Bookmark{shown.empty() ? url : std::string(shown), url});
  });
}

Result<Json> clear_history_command(App& app, const Args& /*args*/) {
  return answer_changed(app, [](BrowserState& state) {
    state.history.clear();
    // The last address goes too, as it would otherwise still tell of a visited page.
    state.last_url.reset();
  });
}

Result<Json> save_tabs_state_command(App& app, const Args& args) {
  // Tabs whose address is too long for the state file come back as new tabs, so the list keeps its
  // length and order.
  auto tabs = storable_tabs(args.parsed<std::vector<SavedTab>>("tabs"));
  auto active = args.opt_text("activeTabId");
  // The chrome saves its tabs on every tab change, page loads included: the
  // main thread does not wait for the disk, as for the history.
  return to_json(update_state_later(app, [&](BrowserState& state) {
    state.saved_tabs = std::move(tabs);
    state.active_tab_id = std::move(active);
  }));
}

Result<Json> set_adblock_enabled_command(App& app, const Args& args) {
  const bool enabled = args.boolean("enabled");
  return answer_changed(app, [&](BrowserState& state) { state.adblock_enabled = enabled; });
}

Result<Json> set_bookmarks_bar_command(App& app, const Args& args) {
  const bool visible = args.boolean("visible");
  return answer_changed(app, [&](BrowserState& state) { state.bookmarks_bar_visible = visible; });
}

Result<Json> set_theme_command(App& app, const Args& args) {
  // A blank theme clears the stored one.
  auto theme = trimmed_or_null(args.text("theme"));
  return answer_changed(app, [&](BrowserState& state) { state.theme = std::move(theme); });
}

Result<Json> set_background_command(App& app, const Args& args) {
  const auto& background = args.parsed<DashboardBackground>("background");
  return answer_changed(app, [&](BrowserState& state) { state.background = background; });
}

Result<Json> set_site_permission_command(App& app, const Args& args) {
  const std::string origin(trim(args.text("origin")));
  // Kind and decision are lowered because permission_kind_key gives lower-case keys and
  // answer_for_decision compares case. The origin is only trimmed, so it must arrive exactly as
  // url_origin writes it to be found again.
  const auto kind = unicode_lowercase(trim(args.text("kind")));
  const auto decision = unicode_lowercase(trim(args.text("decision")));
  return answer_changed(app, [&](BrowserState& state) {
    if (origin.empty() || kind.empty()) return;
    auto& permissions = state.site_permissions;
    // " Allow " is stored as "allow". A blank decision or "default" takes the stored one away
    // instead, which puts the kind back to undecided.
    if (!decision.empty() && decision != "default") {
      permissions[origin].insert_or_assign(kind, decision);
      return;
    }
    // Looked up with find, since operator[] would create an entry for an origin that has none.
    const auto site = permissions.find(origin);
    if (site == permissions.end()) return;
    site->second.erase(kind);
    // An origin is dropped with its last decision, so removals leave no empty entries behind.
    if (site->second.empty()) permissions.erase(site);
  });
}

Result<Json> clear_downloads_command(App& app, const Args& /*args*/) {
  return answer_changed(app, [](BrowserState& state) { state.downloads.clear(); });
}

Result<Json> set_user_agent_command(App& app, const Args& args) {
  auto agent = trimmed_or_null(args.text("userAgent"));
  // Stored, it would be reported as set while every new tab ignored it.
  if (agent) {
    // The check runs before the state is touched, so a refused agent leaves the earlier one in
    // place. A blank text skips it and clears the stored agent.
    if (auto checked = check_user_agent(*agent); !checked) return Error{checked.error()};
  }
  return answer_changed(app, [&](BrowserState& state) { state.user_agent = std::move(agent); });
}

}  // namespace

// The argument names declared here must be the ones the handlers ask for, and a reader given with
// read_as must yield the type its handler parses.
void register_state_commands(CommandTable& table) {
  table.add({"get_browser_state", {}, Runs::Main, get_browser_state_command});
  table.add({"save_tabs_state",
             {required("tabs", ArgType::Array, read_as(&read_saved_tabs)), optional("activeTabId", ArgType::Text)},
             Runs::Main,
             save_tabs_state_command});
  table.add({"toggle_bookmark",
             {required("title", ArgType::Text), required("url", ArgType::Text)},
             Runs::Main,
             toggle_bookmark_command});
  table.add({"clear_history", {}, Runs::Main, clear_history_command});
  table.add({"clear_downloads", {}, Runs::Main, clear_downloads_command});
  table.add({"set_user_agent", {required("userAgent", ArgType::Text)}, Runs::Main, set_user_agent_command});
  table.add({"set_adblock_enabled", {required("enabled", ArgType::Boolean)}, Runs::Main, set_adblock_enabled_command});
  table.add({"set_bookmarks_bar", {required("visible", ArgType::Boolean)}, Runs::Main, set_bookmarks_bar_command});
  table.add({"set_theme", {required("theme", ArgType::Text)}, Runs::Main, set_theme_command});
  table.add({"set_background",
             {required("background", ArgType::Record, read_as(&read_background))},
             Runs::Main,
             set_background_command});
  table.add({"set_site_permission",
             {required("origin", ArgType::Text), required("kind", ArgType::Text), required("decision", ArgType::Text)},
             Runs::Main,
             set_site_permission_command});
}

}  // namespace orvi
