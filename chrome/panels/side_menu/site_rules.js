// What the site popover and the site-cache section show for a tab and the
// chrome's copy of the browser state.

export const PERMISSION_KINDS = ["camera", "microphone", "geolocation", "notifications"];
export const PERMISSION_DECISIONS = ["ask", "allow", "block"];

function parsed(address) {
  if (typeof address !== "string" || !address) return null;
  try {
    return new URL(address);
  } catch {
    return null;
  }
}

// The origin as the URL parser gives it (a port only when not the scheme's
// default), or null. Opaque origins ("null") count as none.
export function originOf(address) {
  const url = parsed(address);
  if (!url || url.origin === "null") return null;
  return url.origin;
}

// What the site popover describes: the tab it was opened over and that tab's
// origin then.
export const popoverSiteOf = (tab) => ({ tabId: tab?.id ?? null, origin: originOf(tab?.url) });

// Whether the popover opened as `shown` still describes the active tab
// `tab`. Its controls act on the origin it names, in the store of the active
// tab: once either has changed under it, they would act on a site the user
// was not shown, or in another tab's store. A move of the page within its
// origin leaves it as it is.
export function popoverStillDescribes(shown, tab) {
  const now = popoverSiteOf(tab);
  return Boolean(shown) && shown.tabId === now.tabId && shown.origin === now.origin;
}

// The lower-case host name the site cache keys on, or null when the tab shows
// no page or its address does not parse.
export function cacheDomainOf(tab) {
  if (!tab || !tab.isViewingPage) return null;
  const url = parsed(tab.url);
  return url && url.hostname ? url.hostname.toLowerCase() : null;
}

// The stored decision of `kind` for `origin`, "ask" when none is stored.
export function storedDecision(sitePermissions, origin, kind) {
  const decision = sitePermissions?.[origin]?.[kind];
  return PERMISSION_DECISIONS.includes(decision) ? decision : "ask";
}

// Kilobytes to the nearest whole number, at least 1.
export function sizeInKb(totalBytes) {
  const bytes = Number(totalBytes) || 0;
  return Math.max(1, Math.round(bytes / 1024));
}

function counts(summary) {
  const n = (v) => (Number.isFinite(v) ? v : 0);
  return { css: n(summary.css_count), js: n(summary.js_count), assets: n(summary.asset_count), kb: sizeInKb(summary.total_bytes) };
}

// The list row's second line for a cached site's summary.
export function summaryLine(summary) {
  const c = counts(summary);
  return `${c.css} CSS · ${c.js} JS · ${c.assets} assets · ${c.kb} KB`;
}

// The save button for the active tab's cache domain: a run for that domain
// shows as running whichever tab started it.
export function saveButton(domain, cachedDomains, runningDomains) {
  if (domain === null) return { disabled: true, text: "Cache Site" };
  if (runningDomains.has(domain)) return { disabled: true, text: "Caching…" };
  return { disabled: false, text: cachedDomains.includes(domain) ? "Update Cache" : "Cache Site" };
}

// What a finished caching reports; the domain itself when the answer has no
// summary for it.
export function cachedDetail(summary, domain) {
  if (!summary || typeof summary !== "object") return domain;
  const c = counts(summary);
  return `${c.css} CSS, ${c.js} JS, ${c.assets} assets (${c.kb} KB)`;
}
