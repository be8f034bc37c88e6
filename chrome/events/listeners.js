// The chrome's answers to what the host reports about the tab web views.
import { listen, invoke, invokeQuietly } from "../host.js";
import { hooks } from "../hooks.js";
import { CLOUD_SITE } from "../config.js";
import { state, getActiveTab, findTab } from "../state.js";
import { setStatus } from "../page/status.js";
import { renderTabs } from "../tabs/strip.js";
import { persistTabsState, createNewTab, closeOpenedTab } from "../tabs/actions.js";
import { endsOpenedTab } from "../tabs/model.js";
import { refreshState, refreshAfterLoad, knownHistoryFront } from "./refresh.js";
import { syncNewTabPage } from "./layout.js";
import {
  downloadText,
  startsSignInAdoption,
  passkeyOpensSignIn,
  blockedCountTarget,
  titleFromEvent,
  navigationEffects,
  tabShowingPage,
} from "./rules.js";

function onLoading({ tabId, loading }) {
  const tab = findTab(tabId);
  if (tab && tab.loading !== Boolean(loading)) {
    tab.loading = Boolean(loading);
    renderTabs();
  }
  if (tabId === state.activeTabId) hooks.syncReloadButton();
}

function onTitleChanged({ tabId, title }) {
  const tab = findTab(tabId);
  if (!tab) return;
  const next = titleFromEvent(title, tab.title);
  if (next === null || next === tab.title) return;
  tab.title = next;
  renderTabs();
  persistTabsState();
}

async function adoptWebSignIn() {
  try {
    const session = await invoke("sync_webview_auth");
    if (session !== null && session !== undefined) hooks.renderAuthState(session);
  } catch {
    // A failed adoption leaves the account display as it was.
  }
}

// The tab's view never showed a page: the new-tab page comes back in its
// place.
function showNoPage(tab) {
  renderTabs();
  if (tab.id !== state.activeTabId) return;
  syncNewTabPage();
  invokeQuietly("set_browser_visible", { visible: false });
}

function onNavigated({ tabId, url }) {
  if (typeof url !== "string") return;
  const tab = findTab(tabId);
  const effects = navigationEffects(tab, url, knownHistoryFront());
  if (tab) Object.assign(tab, tabShowingPage(tab, url));
  if (endsOpenedTab(tab, url)) {
    closeOpenedTab(tab);
    return;
  }
  if (tab && url !== "") tab.openedFromPage = false;
  if (tab && tab.id === state.activeTabId) {
    if (!hooks.userInAddressField()) {
      hooks.setAddressText(url);
      hooks.syncClearButton();
    }
    hooks.updateHighlightsBadge();
    hooks.syncBookmarkStar();
    hooks.syncSecurityIcon();
  }
  if (tab && !tab.isViewingPage) showNoPage(tab);
  if (effects.persist) persistTabsState();
  if (effects.refresh) refreshAfterLoad(url, !tab?.isPrivate && url !== "");
  if (startsSignInAdoption(url, Boolean(tab?.isPrivate), CLOUD_SITE)) adoptWebSignIn();
}

function onDownload(record) {
  refreshState();
  const text = downloadText(record);
  if (text !== null) setStatus(text);
}

function onBlockedCount({ tabId, count }) {
  const tab = blockedCountTarget(state.tabs, tabId, getActiveTab());
  if (tab) tab.blockedCount = typeof count === "number" ? count : 0;
  hooks.syncShieldUi();
}

// A link of a private tab's page opens private, in that tab's store; the
// host names the tab then. Any other comes from the page in view.
function onOpenTab({ url, isPrivate, openerTabId }) {
  if (typeof url !== "string" || !url) return;
  const opener = isPrivate === true && typeof openerTabId === "string" ? openerTabId : state.activeTabId;
  createNewTab(isPrivate === true, url, opener);
}

// The host reports a failed passkey request only for the tab the user is
// looking at, with that tab's own address, and only on the service's pages:
// it asks the user itself before another site's page is opened elsewhere. A
// sign-in already under way is not started again.
function onPasskeyFallback({ url }) {
  if (!passkeyOpensSignIn(url, CLOUD_SITE) || hooks.isSignInOpen()) return;
  hooks.startAuthFlow();
}

// Registered with the tab strip's wiring, before the account is asked for.
export function listenToPageEvents() {
  listen("browser-loading", onLoading);
  listen("browser-title-changed", onTitleChanged);
  listen("browser-navigated", onNavigated);
  listen("browser-download", onDownload);
  listen("passkey-fallback", onPasskeyFallback);
}

// Registered after the first state refresh has started.
export function listenToTabRequests() {
  listen("browser-blocked-count", onBlockedCount);
  listen("browser-open-tab", onOpenTab);
}
