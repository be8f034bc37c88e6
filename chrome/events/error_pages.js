// Which tabs show the engine's error page: the host reports a load that
// failed once the engine has put its error page in the page's place, at the
// address that failed. The mark lasts until the tab's next load starts.
import { listen } from "../host.js";
import { hooks } from "../hooks.js";
import { state, findTab } from "../state.js";

function marked(tab, url) {
  tab.errorPageUrl = url;
  if (tab.id === state.activeTabId) hooks.syncSecurityIcon();
}

function onLoadFailed({ tabId, url }) {
  const tab = findTab(tabId);
  if (tab && typeof url === "string") marked(tab, url);
}

function onLoading({ tabId, loading }) {
  const tab = findTab(tabId);
  if (loading && tab?.errorPageUrl) marked(tab, null);
}

export function listenToErrorPages() {
  listen("browser-load-failed", onLoadFailed);
  listen("browser-loading", onLoading);
}
