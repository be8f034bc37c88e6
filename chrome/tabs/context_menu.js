// The tab menu: pin, mute, duplicate, reload and the close items, for the tab
// it was opened on.
import { invokeQuietly } from "../host.js";
import { state, findTab } from "../state.js";
import { byId, show, isShown } from "../page/dom.js";
import { syncWebviewVisibility } from "../events/layout.js";
import { menuPosition } from "./model.js";
import { renderTabs } from "./strip.js";
import { switchToTab, createNewTab, closeTab, closeTabsInTurn, persistTabsState } from "./actions.js";

export function openTabContextMenu(id, x, y) {
  const tab = findTab(id);
  const menu = byId("tab-context-menu");
  if (!tab || !menu) return;
  state.contextMenuTabId = id;
  const pin = menu.querySelector('[data-tab-action="pin"]');
  const mute = menu.querySelector('[data-tab-action="mute"]');
  if (pin) pin.textContent = tab.pinned ? "Unpin Tab" : "Pin Tab";
  if (mute) mute.textContent = tab.muted ? "Unmute Tab" : "Mute Tab";
  const at = menuPosition(x, y, window.innerWidth, window.innerHeight);
  menu.style.left = `${at.left}px`;
  menu.style.top = `${at.top}px`;
  show(menu, true);
  syncWebviewVisibility();
}

export function isTabContextMenuOpen() {
  return isShown(byId("tab-context-menu"));
}

export function closeTabContextMenu() {
  const menu = byId("tab-context-menu");
  if (!isShown(menu)) return;
  show(menu, false);
  state.contextMenuTabId = null;
  syncWebviewVisibility();
}

const ITEMS = {
  pin(tab) {
    tab.pinned = !tab.pinned;
    renderTabs();
    persistTabsState();
  },
  mute(tab) {
    tab.muted = !tab.muted;
    invokeQuietly("browser_set_tab_muted", { tabId: tab.id, muted: tab.muted });
    renderTabs();
    persistTabsState();
  },
  duplicate(tab) {
    return createNewTab(tab.isPrivate, tab.url || null);
  },
  async reload(tab) {
    // A restored tab that has not loaded yet loads its page on the switch;
    // a reload after that would ask for the page a second time.
    const loadsOnSwitch = tab.needsLoad && Boolean(tab.url);
    if (state.activeTabId !== tab.id || loadsOnSwitch) await switchToTab(tab.id);
    if (!loadsOnSwitch) await invokeQuietly("browser_reload");
  },
  "close-others"(tab) {
    return closeTabsInTurn(state.tabs.filter((t) => t.id !== tab.id).map((t) => t.id));
  },
  "close-right"(tab) {
    const index = state.tabs.indexOf(tab);
    return closeTabsInTurn(state.tabs.slice(index + 1).map((t) => t.id));
  },
  close(tab) {
    return closeTab(tab.id);
  },
};

export function wireTabContextMenu() {
  const menu = byId("tab-context-menu");
  if (!menu) return;
  menu.addEventListener("click", (event) => {
    const item = event.target.closest("[data-tab-action]");
    if (!item) return;
    event.stopPropagation();
    const id = state.contextMenuTabId;
    closeTabContextMenu();
    const tab = findTab(id);
    const action = ITEMS[item.dataset.tabAction];
    if (tab && action) action(tab);
  });
}
