// Decisions on host events that need no page.

// The status line's text for a download record, or null.
export function downloadText(record) {
  const name = typeof record?.filename === "string" ? record.filename : "";
  switch (record?.status) {
    case "started":
      return `Downloading ${name}…`;
    case "finished":
      return `Downloaded ${name} to Downloads`;
    case "failed":
      return `Download failed: ${name}`;
    default:
      return null;
  }
}

// Whether a parsed address is on the cloud service's site: its host name, and
// its port too when the service's address names one (a service on one port of
// a shared machine is not the machine's other ports).
function onCloudSite(parsed, cloudSite) {
  if (!cloudSite || !parsed) return false;
  return /:\d+$/.test(cloudSite) ? parsed.host === cloudSite : parsed.hostname === cloudSite;
}

function hostOf(url) {
  try {
    return new URL(url);
  } catch {
    return null;
  }
}

// Whether a navigation should adopt a web sign-in to the cloud service: a
// page of the service's own host outside its "/login" pages, in a tab that is
// not private.
export function startsSignInAdoption(url, tabIsPrivate, cloudSite) {
  if (tabIsPrivate) return false;
  const parsed = hostOf(url);
  if (!parsed) return false;
  return onCloudSite(parsed, cloudSite) && !parsed.pathname.startsWith("/login");
}

// Whether a passkey fallback leads to the QR sign-in: only from the
// service's own pages. Another site's page is the host's to offer elsewhere,
// once the user agrees.
export function passkeyOpensSignIn(url, cloudSite) {
  const parsed = typeof url === "string" && url ? hostOf(url) : null;
  return onCloudSite(parsed, cloudSite);
}

// The tab a blocked count belongs to: the named one while it is open, else
// the active one.
export function blockedCountTarget(tabs, tabId, activeTab) {
  return tabs.find((t) => t.id === tabId) || activeTab;
}

// A title event's new title for a tab, or null when nothing changes.
export function titleFromEvent(title, oldTitle) {
  if (typeof title !== "string" || title === "") return null;
  return title.trim() || oldTitle;
}

// What a `browser-navigated` report asks of the chrome. Reports often repeat
// what the chrome shows already (the page it opened itself, a reload), and
// each save or state fetch costs a round trip and a redrawn chrome: the tabs
// are saved only when the tab's saved address or page state changes, and the
// state is fetched only then or when the load moves the history, whose front
// is `knownFront` as the chrome knows or expects it. A private tab's load is
// not in the history, nor is a tab's return to no page (an empty address); a
// tab the chrome does not know (null) may be in it.
export function navigationEffects(tab, url, knownFront) {
  const tabChanged = Boolean(tab) && (tab.url !== url || tab.isViewingPage !== (url !== ""));
  const movesHistory = !tab?.isPrivate && url !== "" && url !== knownFront;
  return { persist: tabChanged, refresh: tabChanged || movesHistory };
}

// A tab's fields once the host reports the page it shows. An empty address
// means its view has shown no page at all (its first load ended as a
// download or was refused): the tab is a new tab again.
export function tabShowingPage(tab, url) {
  if (url !== "") return { url, isViewingPage: true, needsLoad: false };
  return { url: "", isViewingPage: false, needsLoad: false, title: tab.isPrivate ? "Private Tab" : "New Tab" };
}
