// Runs shortcut and menu actions against the chrome. `chrome` is the set of
// operations the entry module hands in; features that are not there are skipped.
import { shortcutAction, menuActionFromPayload } from "./shortcut_table.js";
import { ZOOM_RESET, zoomIn, zoomOut } from "./zoom.js";

const ignore = () => {};

export function createShortcutRunner(chrome) {
  const invoke = (name) => Promise.resolve(chrome.invoke(name)).catch(ignore);
  // A press forwarded from a page leaves the keyboard in the tab's view; the
  // chrome's view takes it back before it focuses one of its own fields.
  const focusChromeThen = async (action) => {
    await invoke("focus_toolbar");
    return action();
  };

  const shortcutActions = {
    "focus-address": () => focusChromeThen(() => chrome.focusAddressBar()),
    "reopen-closed-tab": () => chrome.reopenClosedTab(),
    "new-tab": () => chrome.createNewTab(false),
    "new-private-tab": () => chrome.createNewTab(true),
    "close-tab": () => chrome.closeTab(chrome.activeTab().id),
    "toggle-bookmarks-bar": () => chrome.toggleBookmarksBar?.(),
    "toggle-reader": () => invoke("browser_toggle_reader"),
    "highlight-selection": () => invoke("grab_selection_for_highlight"),
    devtools: () => invoke("browser_devtools"),
    "previous-tab": () => chrome.cycleTab(-1),
    "next-tab": () => chrome.cycleTab(1),
    "show-history": () => focusChromeThen(() => chrome.openLibrary?.("history")),
    "show-downloads": () => focusChromeThen(() => chrome.openLibrary?.("downloads")),
    find: () => focusChromeThen(() => chrome.toggleFindBar(true)),
    print: () => invoke("browser_print"),
    "copy-url": () => copyActiveUrl(chrome),
    reload: () => invoke("browser_reload"),
    back: () => invoke("browser_back"),
    forward: () => invoke("browser_forward"),
    "zoom-in": () => chrome.applyZoom(zoomIn(chrome.activeTab())),
    "zoom-out": () => chrome.applyZoom(zoomOut(chrome.activeTab())),
    "zoom-reset": () => chrome.applyZoom(ZOOM_RESET),
  };

  // The side menu opened from the menu bar, while a page may have the
  // keyboard, takes it into the chrome: Escape then closes the menu.
  const openSideMenu = () => focusChromeThen(() => chrome.toggleSideMenu());
  const withSideMenuOpen = async (action) => {
    if (!chrome.isSideMenuOpen()) await openSideMenu();
    return action();
  };

  const menuActions = {
    devtools: () => invoke("browser_devtools"),
    stop_loading: () => invoke("browser_stop"),
    pip: () => invoke("browser_pip"),
    toggle_side_menu: () => (chrome.isSideMenuOpen() ? chrome.toggleSideMenu() : openSideMenu()),
    nav_home: () => chrome.goHome(),
    toggle_bookmark: () => chrome.toggleBookmark(),
    show_bookmarks: () => focusChromeThen(() => chrome.openLibrary?.("bookmarks")),
    show_highlights: () => focusChromeThen(() => chrome.openLibrary?.("highlights")),
    cache_site: () => withSideMenuOpen(() => chrome.cacheSite?.()),
    remove_site_cache: () => withSideMenuOpen(() => chrome.removeSiteCache?.()),
    user_agent: () => chrome.openUserAgentDialog?.(),
    open_external: () => invoke("open_current_external"),
  };

  async function handleShortcut(key, shift = false, alt = false) {
    const found = shortcutAction(key, shift, alt);
    if (!found) return;
    if (found.action === "select-tab") {
      const tab = chrome.tabs()[found.index];
      if (tab) await chrome.switchToTab(tab.id);
      return;
    }
    await shortcutActions[found.action]();
  }

  async function handleMenuAction(payload) {
    const id = menuActionFromPayload(payload);
    if (id) await menuActions[id]();
  }

  return { handleShortcut, handleMenuAction };
}

async function copyActiveUrl(chrome) {
  const url = chrome.activeTab()?.url;
  const clipboard = chrome.clipboard?.();
  if (!url || !clipboard?.writeText) return;
  try {
    await clipboard.writeText(url);
  } catch {
    return; // nothing was copied, so nothing is announced
  }
  chrome.setStatus("Copied URL to clipboard");
}
