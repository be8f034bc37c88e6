/*
 * Describes the whole menu bar as plain data, in the order in which submenus and entries are
 * listed. An entry is a separator, a standard action or a custom item made of an id, a label and
 * an optional accelerator. No handler is attached here; a custom item carries only its id. Small
 * local helpers keep the table readable and add the extra key lists to the few items that need
 * them.
 */
#include "app/application_menu.h"

#include "config/app_context.h"

namespace orvi {

using shell::MenuEntry;
using shell::StandardAction;

std::vector<shell::Submenu> application_menu() {
  // Leaving out the accelerator gives the item an empty one, as for "Stop Loading" or "Home".
  const auto item = [](std::string id, std::string label, std::string accelerator = {}) {
    return MenuEntry::custom(std::move(id), std::move(label), std::move(accelerator));
  };
  // An item that this desktop's own keys choose too: the menu shows the
  // first of them.
  const auto platform_keys = [](MenuEntry entry, std::vector<std::string> keys) {
    // The entry is taken by value, changed and returned, so the helper can wrap an item right
    // inside the table. "Back" keeps "CmdOrCtrl+[" as its accelerator and gets "Alt+Left" in this
    // separate list.
    entry.platform_accelerators = std::move(keys);
    return entry;
  };
  // An item that keys the menu does not show choose too.
  const auto unlisted_keys = [](MenuEntry entry, std::vector<std::string> keys) {
    // The main accelerator stays as it was: "Reload Page" keeps "CmdOrCtrl+R" and gains "F5" here.
    entry.unlisted_accelerators = std::move(keys);
    return entry;
  };
  // Standard entries are given only their action here, with no id, label or keys.
  const auto standard = MenuEntry::standard;
  const auto separator = MenuEntry::separator;
  // Each submenu is a title followed by its entries. The first title comes from PRODUCT_NAME, so a
  // change of that constant carries over to the menu. When adding an item, check its keys against
  // the accelerators and both extra lists: "Alt+Left" already means Back, while
  // "Alt+CmdOrCtrl+Left" selects the previous tab.
  return {
      {std::string(PRODUCT_NAME),
       {standard(StandardAction::About), separator(), standard(StandardAction::Services), separator(),
        standard(StandardAction::Hide), standard(StandardAction::HideOthers), standard(StandardAction::ShowAll),
        separator(), standard(StandardAction::Quit)}},
      {"File",
       {item("new_tab", "New Tab", "CmdOrCtrl+T"), item("new_private_tab", "New Private Tab", "CmdOrCtrl+Shift+N"),
        item("reopen_closed_tab", "Reopen Closed Tab", "CmdOrCtrl+Shift+T"),
        item("open_location", "Open Location...", "CmdOrCtrl+L"), item("close_tab", "Close Tab", "CmdOrCtrl+W"),
        separator(), item("print", "Print...", "CmdOrCtrl+P")}},
      {"Edit",
       {standard(StandardAction::Undo), standard(StandardAction::Redo), separator(), standard(StandardAction::Cut),
        standard(StandardAction::Copy), standard(StandardAction::Paste), standard(StandardAction::SelectAll),
        separator(), item("copy_url", "Copy Current URL", "CmdOrCtrl+Shift+C"),
        item("find", "Find...", "CmdOrCtrl+F")}},
      {"View",
       {unlisted_keys(item("reload", "Reload Page", "CmdOrCtrl+R"), {"F5"}), item("stop_loading", "Stop Loading"),
        separator(), item("reader_view", "Reader View", "CmdOrCtrl+Shift+R"), item("pip", "Picture-in-Picture"),
        item("toggle_bookmarks_bar", "Toggle Bookmarks Bar", "CmdOrCtrl+Shift+B"),
        item("toggle_side_menu", "Toggle Options Menu"), separator(), item("zoom_in", "Zoom In", "CmdOrCtrl+="),
        item("zoom_out", "Zoom Out", "CmdOrCtrl+-"), item("zoom_reset", "Actual Size", "CmdOrCtrl+0"), separator(),
        unlisted_keys(item("devtools", "Developer Tools", "Alt+CmdOrCtrl+I"), {"F12"})}},
      {"History",
       {platform_keys(item("nav_back", "Back", "CmdOrCtrl+["), {"Alt+Left"}),
        platform_keys(item("nav_forward", "Forward", "CmdOrCtrl+]"), {"Alt+Right"}), item("nav_home", "Home"),
        separator(), item("show_history", "Show History", "CmdOrCtrl+H"),
        item("show_downloads", "Show Downloads", "CmdOrCtrl+J")}},
      {"Bookmarks",
       {item("toggle_bookmark", "Bookmark This Page", "CmdOrCtrl+D"), separator(),
        item("show_bookmarks", "Show Bookmarks"), item("show_highlights", "Show Highlights")}},
      {"Tools",
       {item("cache_site", "Cache Site (CSS, JS & Assets)"), item("remove_site_cache", "Remove Site Cache"),
        separator(), item("user_agent", "User-Agent Settings..."), item("open_external", "Open in System Browser")}},
      {"Window",
       {standard(StandardAction::Minimize), standard(StandardAction::Maximize), separator(),
        // Ctrl+Tab is the Control key on every platform, never the Command key.
        unlisted_keys(item("prev_tab", "Select Previous Tab", "Alt+CmdOrCtrl+Left"), {"Ctrl+Shift+Tab"}),
        unlisted_keys(item("next_tab", "Select Next Tab", "Alt+CmdOrCtrl+Right"), {"Ctrl+Tab"}), separator(),
        standard(StandardAction::CloseWindow)}},
  };
}

}  // namespace orvi
