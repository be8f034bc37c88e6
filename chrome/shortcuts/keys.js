// Key presses made in the chrome, forwarded from pages or chosen in the
// application menu all end in one shortcut table.
import { listen, invokeQuietly } from "../host.js";
import { hooks } from "../hooks.js";
import { state, getActiveTab } from "../state.js";
import { byId } from "../page/dom.js";
import { setStatus } from "../page/status.js";
import { toggleFindBar, isFindBarOpen } from "../page/find_bar.js";
import { toggleSideMenu, isSideMenuOpen, closeSideMenu } from "../page/side_menu.js";
import { isTabContextMenuOpen, closeTabContextMenu } from "../tabs/context_menu.js";
import { createNewTab, closeTab, cycleTab, switchToTab, reopenClosedTab } from "../tabs/actions.js";
import { applyZoom, toggleBookmark } from "../address_bar/header.js";
import { goHome } from "../address_bar/navigate.js";
import { focusAddressBar, suggestionsOpen, closeOmniboxSuggestions } from "../address_bar/omnibox.js";
import { routeKeydown, escapeAction, shortcutFromPayload } from "./shortcut_table.js";
import { createShortcutRunner } from "./run_shortcut.js";
import { anyDialogOpen } from "../page/dialog_focus.js";

// The chrome as the shortcut and menu actions see it. The panels' actions go
// through the hooks, which the panels install when the page starts.
const runner = createShortcutRunner({
  invoke: (name) => invokeQuietly(name),
  tabs: () => state.tabs,
  activeTab: getActiveTab,
  focusAddressBar,
  reopenClosedTab,
  createNewTab: (isPrivate) => createNewTab(isPrivate),
  closeTab,
  cycleTab,
  switchToTab,
  toggleFindBar,
  applyZoom,
  setStatus,
  goHome,
  toggleBookmark,
  toggleSideMenu,
  isSideMenuOpen,
  toggleBookmarksBar: () => hooks.setBookmarksBarVisible(!state.bookmarksBarVisible, true),
  openLibrary: (list) => hooks.openLibrary(list),
  cacheSite: () => hooks.cacheSite(),
  removeSiteCache: () => hooks.removeSiteCache(),
  openUserAgentDialog: () => hooks.openUserAgentDialog(),
  clipboard: () => navigator.clipboard,
});

export const { handleShortcut, handleMenuAction } = runner;

// Dialogs in front of which Escape does not stop the page.
const ESCAPE_DIALOGS = ["library-modal", "ua-modal", "auth-modal", "clear-data-modal"];

function onEscape(event) {
  const action = escapeAction({
    popoverOpen: hooks.isSitePopoverOpen(),
    contextMenuOpen: isTabContextMenuOpen(),
    suggestionsOpen: suggestionsOpen(),
    sideMenuOpen: isSideMenuOpen(),
    // A dialog closes on the key itself; a field that used it has its say.
    keyTaken: event.defaultPrevented || anyDialogOpen(),
    dialogOpen: ESCAPE_DIALOGS.some((id) => byId(id)?.open),
    findBarOpen: isFindBarOpen(),
    activeLoading: Boolean(getActiveTab()?.loading),
  });
  if (action === "close-popover") hooks.closeSitePopover();
  else if (action === "close-context-menu") closeTabContextMenu();
  else if (action === "close-suggestions") closeOmniboxSuggestions();
  else if (action === "close-side-menu") closeSideMenu();
  else if (action === "stop") invokeQuietly("browser_stop");
}

function onKeydown(event) {
  const route = routeKeydown(event);
  if (!route) return;
  if (route.step === "escape") {
    onEscape(event);
    return;
  }
  event.preventDefault();
  if (route.step === "devtools") invokeQuietly("browser_devtools");
  else if (route.step === "cycle") cycleTab(route.by);
  else handleShortcut(route.key, route.shift, route.alt);
}

export function listenToShortcuts() {
  listen("browser-shortcut", (payload) => {
    const press = shortcutFromPayload(payload);
    if (press) handleShortcut(press.key, press.shift, press.alt);
  });
  window.addEventListener("keydown", onKeydown);
}

export function listenToMenuActions() {
  listen("browser-menu-action", (payload) => handleMenuAction(payload));
}
