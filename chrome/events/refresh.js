// Keeps the chrome's copy of the browser state and the displays that follow
// it up to date.
import { invoke } from "../host.js";
import { hooks } from "../hooks.js";
import { state, emptyBrowserState } from "../state.js";
import { restoreSavedTabs } from "../tabs/actions.js";

// The address a page load puts at the front of the history, from the report
// that fetched the state until a state reply comes: the load's later reports
// of that address need not fetch it again.
let expectedHistoryFront = null;

// The history's front as the chrome knows it or expects it.
export function knownHistoryFront() {
  if (expectedHistoryFront !== null) return expectedHistoryFront;
  const front = state.browserState?.history?.[0];
  return typeof front === "string" ? front : null;
}

// Fetches the state after a report of a load of `url`, which the host puts
// in the history when `recorded`.
export function refreshAfterLoad(url, recorded) {
  expectedHistoryFront = recorded ? url : null;
  return refreshState();
}

export async function refreshState() {
  let reply;
  try {
    reply = await invoke("get_browser_state");
  } catch {
    return;
  }
  applyBrowserState(reply);
  if (!state.sessionRestored) await restoreSavedTabs(state.browserState);
  hooks.renderRecentHistory();
  hooks.renderBookmarks();
  hooks.updateUserAgentBadge();
  hooks.renderLibraryIfOpen();
}

// Takes a whole-state reply as the chrome's copy and applies its settings.
export function applyBrowserState(reply) {
  state.browserState = reply && typeof reply === "object" ? reply : emptyBrowserState();
  expectedHistoryFront = null;
  const s = state.browserState;
  if (typeof s.adblock_enabled === "boolean") {
    state.adblockEnabled = s.adblock_enabled;
    hooks.syncShieldUi();
  }
  if (typeof s.bookmarks_bar_visible === "boolean") hooks.setBookmarksBarVisible(s.bookmarks_bar_visible, false);
  if (typeof s.theme === "string" && s.theme) hooks.applyTheme(s.theme);
  if (s.background !== undefined && s.background !== null) hooks.applyBackground(s.background);
  hooks.renderSiteCachePanel();
}
