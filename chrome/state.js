// The chrome's page-level state, created afresh with each load of the page.
import { newTab } from "./tabs/model.js";

export const state = {
  tabs: [newTab("tab-1", false)],
  activeTabId: "tab-1",
  tabSeq: 1,
  closedTabs: [],
  draggedTabId: null,
  contextMenuTabId: null,
  sessionRestored: false,
  browserState: emptyBrowserState(),
  adblockEnabled: true,
  omniboxItems: [],
  omniboxSelectedIndex: -1,
  bookmarksBarVisible: false,
  activeLibraryTab: "history",
  highlightsCache: [],
  currentAuthSession: null,
  activeAuthSession: null,
  pollTimer: null,
};

export function emptyBrowserState() {
  return { history: [], bookmarks: [], downloads: [], highlights: [] };
}

// The tab whose id is active, or the first tab when none has it.
export function getActiveTab() {
  return state.tabs.find((t) => t.id === state.activeTabId) || state.tabs[0];
}

export function findTab(id) {
  return state.tabs.find((t) => t.id === id);
}
