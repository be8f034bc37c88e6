// Creating, switching, closing, cycling, reopening and restoring tabs, and
// sending the list to the host.
import { invokeQuietly } from "../host.js";
import { hooks } from "../hooks.js";
import { state, getActiveTab, findTab } from "../state.js";
import { syncBoundsNextFrame, syncNewTabPage } from "../events/layout.js";
import {
  newTab,
  mintTabId,
  pushClosedTab,
  resetTab,
  indexAfterClose,
  cycleIndex,
  savedTabsOf,
  restoreTabs,
} from "./model.js";
import { renderTabs } from "./strip.js";
import {
  focusEmptyHomeSearch,
  focusActiveTabAtStart,
  giveKeyboardToActiveTab,
  chromeFieldHasKeyboard,
} from "./keyboard.js";

export function persistTabsState() {
  return invokeQuietly("save_tabs_state", savedTabsOf(state.tabs, state.activeTabId));
}

// The user's switch gives the keyboard to what the tab shows, as the view
// that had it may now be hidden; the restore at start-up leaves it to its
// own rule.
export async function switchToTab(id, { giveKeyboard = true } = {}) {
  state.activeTabId = id;
  const tab = getActiveTab();
  if (!tab) return;
  hooks.syncHeader();
  syncNewTabPage();
  renderTabs();
  hooks.renderSiteCachePanel();
  persistTabsState();
  hooks.updateHighlightsBadge();
  if (tab.needsLoad && tab.url) {
    tab.needsLoad = false;
    await hooks.navigate(tab.url, { giveKeyboard });
    return;
  }
  await invokeQuietly("switch_tab", { tabId: tab.id, showContent: tab.isViewingPage });
  syncBoundsNextFrame();
  if (giveKeyboard && state.activeTabId === tab.id) await giveKeyboardToActiveTab();
}

// `opener`: the tab whose page asked for this one, which it goes back to
// when nothing comes of the address (see endsOpenedTab).
export async function createNewTab(isPrivate = false, url = null, opener = null) {
  const minted = mintTabId(state.tabSeq);
  state.tabSeq = minted.tabSeq;
  const tab = newTab(minted.id, isPrivate);
  if (opener) Object.assign(tab, { openerTabId: opener, openedFromPage: true });
  state.tabs.push(tab);
  // Before the switch: the keys typed right after the one that opened the
  // tab are meant for it. An address takes the keyboard into its page.
  const focused = url ? null : focusEmptyHomeSearch();
  await switchToTab(minted.id, { giveKeyboard: false });
  if (url) await hooks.navigate(url);
  else await focused;
}

// `giveKeyboard`: whether the tab shown in its place gets the keyboard.
export async function closeTab(id, { giveKeyboard = true } = {}) {
  const tab = findTab(id);
  if (!tab) return;
  state.closedTabs = pushClosedTab(state.closedTabs, tab);
  if (state.tabs.length === 1) {
    state.tabs[0] = resetTab(tab);
    await invokeQuietly("close_tab", { tabId: tab.id });
    await switchToTab(tab.id, { giveKeyboard });
    return;
  }
  const index = state.tabs.indexOf(tab);
  state.tabs.splice(index, 1);
  await invokeQuietly("close_tab", { tabId: id });
  if (state.activeTabId === id) {
    await switchToTab(state.tabs[indexAfterClose(index, state.tabs.length)].id, { giveKeyboard });
  } else {
    renderTabs();
    persistTabsState();
  }
}

export function cycleTab(step) {
  const index = state.tabs.findIndex((t) => t.id === getActiveTab()?.id);
  const next = cycleIndex(index, step, state.tabs.length);
  if (next === null) return undefined;
  return switchToTab(state.tabs[next].id);
}

export function reopenClosedTab() {
  const entry = state.closedTabs.pop();
  if (!entry) return undefined;
  return createNewTab(false, entry.url);
}

// Closes a tab opened from a page that never showed one, going back to the
// page it came from when the user is still looking at the tab. That page gets
// the keyboard only when the user is in none of the chrome's fields: what
// they type there must never go to a page.
export async function closeOpenedTab(tab) {
  const giveKeyboard = !chromeFieldHasKeyboard();
  if (tab.id === state.activeTabId && findTab(tab.openerTabId)) await switchToTab(tab.openerTabId, { giveKeyboard });
  await closeTab(tab.id, { giveKeyboard });
}

// Closes the tabs of `ids` one after another, each close completed first.
export async function closeTabsInTurn(ids) {
  for (const id of ids) await closeTab(id);
}

// Runs inside the first successful state reply.
export async function restoreSavedTabs(browserState) {
  state.sessionRestored = true;
  const restored = restoreTabs(browserState?.saved_tabs, browserState?.active_tab_id, state.tabSeq);
  if (restored) {
    state.tabs = restored.tabs;
    state.tabSeq = restored.tabSeq;
    await switchToTab(restored.activeTabId, { giveKeyboard: false });
  }
  await focusActiveTabAtStart();
}
