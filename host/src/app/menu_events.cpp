/*
 * Turns the id of a chosen menu item into an event for the chrome. handle_menu_event looks through
 * the shortcut items first and sends a match as a key press with its modifiers, then looks through
 * the action items and sends a match as its bare id. The first match ends the search, so an id in
 * both lists would go out only as a shortcut.
 */
#include "app/menu_events.h"

#include <array>
#include <string_view>

#include "app/app.h"
#include "browser/events.h"

namespace orvi {
namespace {

// The Command or Control key is implied on each.
struct ShortcutItem {
  std::string_view id;
  std::string_view key;
  bool shift = false;
  bool alt = false;
};

// The positional values are id, key, shift, alt. "reopen_closed_tab" is sent as key "t" with shift
// true and alt false, and "prev_tab" as key "arrowleft" with shift false and alt true.
constexpr std::array SHORTCUT_ITEMS{
    ShortcutItem{"new_tab", "t"},
    ShortcutItem{"new_private_tab", "n", true},
    ShortcutItem{"reopen_closed_tab", "t", true},
    ShortcutItem{"open_location", "l"},
    ShortcutItem{"close_tab", "w"},
    ShortcutItem{"print", "p"},
    ShortcutItem{"copy_url", "c", true},
    ShortcutItem{"find", "f"},
    ShortcutItem{"reload", "r"},
    ShortcutItem{"reader_view", "r", true},
    ShortcutItem{"toggle_bookmarks_bar", "b", true},
    ShortcutItem{"zoom_in", "="},
    ShortcutItem{"zoom_out", "-"},
    ShortcutItem{"zoom_reset", "0"},
    ShortcutItem{"nav_back", "["},
    ShortcutItem{"nav_forward", "]"},
    ShortcutItem{"show_history", "h"},
    ShortcutItem{"show_downloads", "j"},
    ShortcutItem{"prev_tab", "arrowleft", false, true},
    ShortcutItem{"next_tab", "arrowright", false, true},
};

// The size is written out here, unlike the deduced one above, so it has to change together with
// the list.
constexpr std::array<std::string_view, 12> ACTION_ITEMS{
    "stop_loading",     "pip",
    "toggle_side_menu", "devtools",
    "nav_home",         "toggle_bookmark",
    "show_bookmarks",   "show_highlights",
    "cache_site",       "remove_site_cache",
    "user_agent",       "open_external",
};

}  // namespace

void handle_menu_event(App& app, const std::string& id) {
  for (const auto& item : SHORTCUT_ITEMS) {
    if (item.id != id) continue;
    Json payload = Json::object();
    payload["alt"] = item.alt;
    payload["key"] = item.key;
    payload["shift"] = item.shift;
    emit_browser_event(app, "browser-shortcut", payload);
    return;
  }
  for (const auto action : ACTION_ITEMS) {
    if (action == id) {
      emit_browser_event(app, "browser-menu-action", Json(id));
      return;
    }
  }
}

}  // namespace orvi
