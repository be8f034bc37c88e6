// What the header shows for the active tab, as plain values the DOM code draws.

export const zoomOf = (tab) => (typeof tab?.zoom === "number" && tab.zoom ? tab.zoom : 1.0);

export function zoomBadge(tab) {
  const percent = Math.round(zoomOf(tab) * 100);
  return { text: `${percent}%`, hidden: percent === 100 };
}

function originOf(address) {
  try {
    const { origin } = new URL(address);
    return origin === "null" ? null : origin;
  } catch {
    return null;
  }
}

// Whether the page shown came with a certificate the engine flagged (one it
// was told to accept anyway). The mark, the address that page arrived at,
// holds for its whole origin, which no move of the page within its document
// can leave, until the tab's next page arrives.
function certificateFlagged(tab) {
  if (!tab.certificateFlaggedAt) return false;
  const flagged = originOf(tab.certificateFlaggedAt);
  return flagged !== null && flagged === originOf(tab.url);
}

export function securityState(tab) {
  if (!tab?.isViewingPage || !tab.url) {
    return { kind: "home", tone: "neutral", title: "Orvi Browser Home" };
  }
  // In place of a page whose load failed (a certificate refused, a host not
  // found) the engine shows its own error page: no secure page is shown.
  const showsErrorPage = tab.errorPageUrl === tab.url;
  if (tab.url.startsWith("https://") && !showsErrorPage && !certificateFlagged(tab)) {
    return { kind: "lock", tone: "success", title: "Connection is secure (HTTPS)" };
  }
  return { kind: "warning", tone: "warning", title: "Connection is not secure" };
}

// The site popover's line about the connection: what the icon shows, with
// the scheme named where that is all there is to it.
export function connectionText(tab) {
  const { kind } = securityState(tab);
  if (kind === "home") return "Internal New Tab page";
  if (kind === "lock") return "Connection is secure (HTTPS)";
  return /^https:/i.test(tab.url) ? "Connection is not secure" : "Connection is not secure (HTTP)";
}

export function reloadState(tab) {
  return tab?.loading
    ? { kind: "stop", title: "Stop (Esc)", label: "Stop" }
    : { kind: "reload", title: "Reload (Ctrl+R)", label: "Reload" };
}

export function shieldState(tab, adblockEnabled) {
  return {
    count: String(tab?.blockedCount || 0),
    on: Boolean(adblockEnabled),
    title: adblockEnabled ? "Ad & Tracker Blocker: On" : "Ad & Tracker Blocker: Off",
  };
}

export function isBookmarked(tab, bookmarks) {
  if (!tab?.url || !Array.isArray(bookmarks)) return false;
  return bookmarks.some((bookmark) => bookmark?.url === tab.url);
}

const PLACEHOLDER_TITLES = new Set(["New Tab", "Private Tab"]);

// A tab still titled as a blank tab shows the host it is opening until the page
// reports its own title.
export function titleForOpening(currentTitle, address) {
  if (!PLACEHOLDER_TITLES.has(currentTitle)) return currentTitle;
  try {
    return new URL(address).hostname.replace(/^www\./, "") || address;
  } catch {
    return address;
  }
}
