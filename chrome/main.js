// The chrome's entry. Each part exports `wire…` functions that hook its
// elements and listeners up; this file calls them in the start-up order, so
// that the host sees `sync_browser_bounds`, `get_auth_session`,
// `request_notification_permission` and `get_browser_state` first, in that
// order.
import { invoke, invokeQuietly } from "./host.js";
import { hooks } from "./hooks.js";
import { byId } from "./page/dom.js";
import { watchLayout } from "./events/layout.js";
import { refreshState } from "./events/refresh.js";
import { listenToPageEvents, listenToTabRequests } from "./events/listeners.js";
import { listenToErrorPages } from "./events/error_pages.js";
import { renderTabs, wireTabStrip } from "./tabs/strip.js";
import { wireTabContextMenu, openTabContextMenu, closeTabContextMenu } from "./tabs/context_menu.js";
import { switchToTab, createNewTab, closeTab, persistTabsState } from "./tabs/actions.js";
import { wireFindBar } from "./page/find_bar.js";
import { wireSideMenu } from "./page/side_menu.js";
import { wireCommandButtons } from "./page/page_tools.js";
import { providePanels, wirePanels } from "./panels/wire.js";
import { isSignedIn, syncServerThemeAndBg } from "./panels/account/account.js";
import { provide } from "./hooks.js";
import { applyTheme, applyBackground, storedTheme, wireThemeSelect } from "./themes/themes.js";
import {
  provideAddressBar,
  wireEngineSelect,
  wireAddressBarButtons,
  wireAddressBarInput,
} from "./address_bar/wire.js";
import { listenToShortcuts, listenToMenuActions } from "./shortcuts/keys.js";

provide({ applyTheme, applyBackground });
provideAddressBar();

async function askForSession() {
  try {
    hooks.renderAuthState(await invoke("get_auth_session"));
    if (isSignedIn()) syncServerThemeAndBg();
  } catch {
    hooks.renderAuthState(null);
  }
}

function wireNewTabButtons() {
  byId("new-tab-btn")?.addEventListener("click", () => createNewTab(false));
  byId("new-private-tab-btn")?.addEventListener("click", () => createNewTab(true));
}

// Clicks outside the site popover and the tab menu close them.
function wireOutsideClicks() {
  document.addEventListener("click", (event) => {
    const menu = byId("tab-context-menu");
    if (menu && !menu.contains(event.target)) closeTabContextMenu();
    const popover = byId("site-popover");
    const opener = byId("security-btn");
    const outside = popover && !popover.contains(event.target) && !opener?.contains(event.target);
    if (outside && hooks.isSitePopoverOpen()) hooks.closeSitePopover();
  });
}

function start() {
  providePanels();
  // 2-3: theme and search engine.
  applyTheme(storedTheme());
  wireThemeSelect();
  wireEngineSelect();
  // 4: the layout, once now and on every size change.
  watchLayout();
  // 5: the tab strip, its menu, the side menu and the page's events.
  wireTabStrip({
    switchTo: switchToTab,
    close: closeTab,
    openMenu: openTabContextMenu,
    persist: persistTabsState,
  });
  wireTabContextMenu();
  wireSideMenu();
  listenToPageEvents();
  listenToErrorPages();
  wireAddressBarButtons();
  wireFindBar();
  wirePanels();
  // 6-7: the account, then the notification permission.
  askForSession();
  invokeQuietly("request_notification_permission");
  // 8: the strip's first chip, then the state, which restores the saved tabs.
  renderTabs();
  refreshState();
  // 9: buttons, the remaining listeners and the page-wide handlers.
  wireNewTabButtons();
  wireCommandButtons();
  listenToTabRequests();
  wireAddressBarInput();
  listenToMenuActions();
  wireOutsideClicks();
  listenToShortcuts();
}

document.addEventListener("DOMContentLoaded", start);
