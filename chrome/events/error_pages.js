// Which tabs show a page that is not what it claims to be over https: the
// engine's error page, which the host reports once the engine has put it in
// the failed page's place, at the address that failed (the mark lasts until
// the tab's next load starts); and a page whose certificate the engine
// flagged, which the host reports for every page that arrives (the mark
// lasts until the next one does).
import { listen } from "../host.js";
import { hooks } from "../hooks.js";
import { state, findTab } from "../state.js";

function marked(tab, field, url) {
  tab[field] = url;
  if (tab.id === state.activeTabId) hooks.syncSecurityIcon();
}

function onLoadFailed({ tabId, url }) {
  const tab = findTab(tabId);
  if (tab && typeof url === "string") marked(tab, "errorPageUrl", url);
}

function onLoading({ tabId, loading }) {
  const tab = findTab(tabId);
  if (loading && tab?.errorPageUrl) marked(tab, "errorPageUrl", null);
}

function onCertificate({ tabId, url, flagged }) {
  const tab = findTab(tabId);
  if (!tab || typeof url !== "string") return;
  const mark = flagged === false ? null : url;
  if (tab.certificateFlaggedAt !== mark) marked(tab, "certificateFlaggedAt", mark);
}

export function listenToErrorPages() {
  listen("browser-load-failed", onLoadFailed);
  listen("browser-loading", onLoading);
  listen("browser-certificate", onCertificate);
}
