// Opening typed text or an address in the active tab, and going home.
import { invoke, invokeQuietly } from "../host.js";
import { hooks } from "../hooks.js";
import { getActiveTab } from "../state.js";
import { byId } from "../page/dom.js";
import { setNavigationError } from "../page/status.js";
import { syncBounds, syncBoundsNextFrame, syncNewTabPage } from "../events/layout.js";
import { refreshState } from "../events/refresh.js";
import { renderTabs } from "../tabs/strip.js";
import { persistTabsState } from "../tabs/actions.js";
import { focusHomeSearch, giveKeyboardToActiveTab } from "../tabs/keyboard.js";
import { navigateArgs } from "../tabs/model.js";
import { resolveDestination } from "./resolve_destination.js";
import { titleForOpening } from "./header_state.js";
import { getDefaultSearchEngine } from "./engine_select.js";
import { closeOmniboxSuggestions } from "./omnibox.js";
import {
  setAddressText, syncClearButton, syncBookmarkStar, syncSecurityIcon, syncShieldUi, syncReloadButton,
} from "./header.js";

// The host places the tab's view once it exists; a second report catches the
// view being laid out after the first frame.
const LATE_LAYOUT_MS = 60;

// Where the user is in the chrome, to tell later whether they have gone on
// to another field or typed since: then the keyboard stays with them.
function chromeFocus() {
  const element = document.activeElement;
  return { element, value: element?.value };
}

function movedOnFrom(before) {
  if (!document.hasFocus()) return false;
  const now = document.activeElement;
  if (!now || now === document.body) return false;
  return now !== before.element || now.value !== before.value;
}

// Opens `text` in the active tab. Once the page starts loading, the keyboard
// is the page's, as in every browser, unless `giveKeyboard` is false (the
// restore at start-up, which has its own rule).
export async function navigate(text, { giveKeyboard = true } = {}) {
  const url = resolveDestination(text, getDefaultSearchEngine());
  if (!url) return;
  closeOmniboxSuggestions();
  const tab = getActiveTab();
  if (!tab) return;
  tab.url = url;
  tab.isViewingPage = true;
  tab.needsLoad = false;
  tab.blockedCount = 0;
  tab.title = titleForOpening(tab.title, url);

  setAddressText(url);
  syncClearButton();
  syncBookmarkStar();
  syncSecurityIcon();
  syncShieldUi();
  renderTabs();
  hooks.renderSiteCachePanel();
  persistTabsState();
  hooks.updateHighlightsBadge();
  const before = chromeFocus();

  try {
    await invoke("navigate_to", navigateArgs(tab, url));
  } catch (error) {
    tab.isViewingPage = false;
    syncNewTabPage();
    syncSecurityIcon();
    renderTabs();
    persistTabsState();
    setNavigationError(tab, url, `Navigation error: ${error?.message ?? error}`);
    return;
  }
  syncBoundsNextFrame();
  setTimeout(() => syncBounds(), LATE_LAYOUT_MS);
  refreshState();
  if (giveKeyboard && getActiveTab() === tab && !movedOnFrom(before)) await giveKeyboardToActiveTab();
}

// Takes the active tab back to the new-tab page; its view stays open behind it.
export async function goHome() {
  const tab = getActiveTab();
  if (!tab) return;
  tab.isViewingPage = false;
  tab.url = "";
  tab.title = tab.isPrivate ? "Private Tab" : "New Tab";
  tab.loading = false;
  syncNewTabPage();
  await invokeQuietly("browser_home");

  setAddressText("");
  syncClearButton();
  syncBookmarkStar();
  syncSecurityIcon();
  syncReloadButton();
  renderTabs();
  persistTabsState();
  const homeInput = byId("home-search-input");
  if (homeInput) homeInput.value = "";
  refreshState();
  // Also when Home came from the menu while a page had the keyboard.
  await focusHomeSearch();
}

export function wireHomeButton() {
  byId("nav-home")?.addEventListener("click", () => goHome());
}
