// The tab record and the operations on the tab list that need no page:
// minting ids, the closed-tab stack, the restore, moves and positions.

export const CLOSED_TABS_LIMIT = 20;
// The tab menu stays this far from the window's right and bottom edges.
export const MENU_EDGE_X = 190;
export const MENU_EDGE_Y = 230;

export function newTab(id, isPrivate) {
  return {
    id,
    title: isPrivate ? "Private Tab" : "New Tab",
    url: "",
    isViewingPage: false,
    isPrivate: Boolean(isPrivate),
    zoom: 1.0,
    pinned: false,
    muted: false,
    loading: false,
    blockedCount: 0,
    needsLoad: false,
  };
}

// The number in an id "tab-N", or null for any other id.
export function tabNumber(id) {
  const match = /^tab-(\d+)$/.exec(String(id));
  return match ? Number(match[1]) : null;
}

// Mints the next id; answers it with the new sequence number.
export function mintTabId(tabSeq) {
  const next = tabSeq + 1;
  return { id: `tab-${next}`, tabSeq: next };
}

// Pushes a closed tab onto the stack when it is worth reopening; the stack
// keeps the newest CLOSED_TABS_LIMIT entries.
export function pushClosedTab(stack, tab) {
  if (!tab || !tab.url || tab.isPrivate) return stack;
  const next = [...stack, { title: tab.title, url: tab.url }];
  return next.length > CLOSED_TABS_LIMIT ? next.slice(next.length - CLOSED_TABS_LIMIT) : next;
}

// Resets the last tab in place to an ordinary new tab with the same id.
export function resetTab(tab) {
  return newTab(tab.id, false);
}

// The index to activate after closing the active tab at `closedIndex`, in the
// list without it.
export function indexAfterClose(closedIndex, remaining) {
  return Math.min(Math.max(closedIndex - 1, 0), remaining - 1);
}

// The next index when stepping `step` from `index` among `count` tabs,
// wrapping around; null with one tab or none.
export function cycleIndex(index, step, count) {
  if (count <= 1) return null;
  return (((index + step + count) % count) + count) % count;
}

// Moves the dragged tab to the index the target had before the removal.
export function moveTab(tabs, draggedId, targetId) {
  if (!draggedId || draggedId === targetId) return tabs;
  const from = tabs.findIndex((t) => t.id === draggedId);
  const to = tabs.findIndex((t) => t.id === targetId);
  if (from < 0 || to < 0) return tabs;
  const next = [...tabs];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}

// Where the tab menu opens for a pointer at (x, y) in a window of the given
// inner size.
export function menuPosition(x, y, innerWidth, innerHeight) {
  return { left: Math.min(x, innerWidth - MENU_EDGE_X), top: Math.min(y, innerHeight - MENU_EDGE_Y) };
}

// The list as the host stores it. Private tabs stay out of it: their
// addresses must not reach the disk, and they would come back as ordinary
// tabs. An active private tab leaves the active id to the tab that will be
// restored in its place.
export function savedTabsOf(tabs, activeTabId) {
  const kept = tabs.filter((t) => !t.isPrivate);
  const saved = kept.map((t) => ({
    id: t.id,
    title: t.title,
    url: t.url,
    isViewingPage: t.isViewingPage,
    isPrivate: false,
    zoom: t.zoom || 1.0,
    pinned: t.pinned,
    muted: t.muted,
  }));
  const active = kept.some((t) => t.id === activeTabId) ? activeTabId : kept[0]?.id ?? null;
  return { tabs: saved, activeTabId: active };
}

const text = (value) => (typeof value === "string" ? value : "");

// Builds the tab list from the state's saved tabs. Answers null when nothing
// is to be restored; otherwise the tabs, the raised sequence number and the
// id to activate.
export function restoreTabs(savedTabs, activeId, tabSeq) {
  if (!Array.isArray(savedTabs) || savedTabs.length === 0) return null;
  let seq = tabSeq;
  const tabs = savedTabs.map((saved, i) => {
    const s = saved && typeof saved === "object" ? saved : {};
    const id = text(s.id) || `tab-${i + 1}`;
    const number = tabNumber(id);
    if (number !== null && number > seq) seq = number;
    const url = text(s.url);
    // The host keeps no page state for a saved tab: a web address is a page
    // the tab showed, loaded again when the tab is first made active.
    const waiting = webAddressOf(url) !== null;
    const privateFlag = s.isPrivate !== undefined ? s.isPrivate : s.is_private;
    const isPrivate = Boolean(privateFlag);
    const zoom = typeof s.zoom === "number" && s.zoom !== 0 ? s.zoom : 1.0;
    return {
      id,
      title: text(s.title) || (isPrivate ? "Private Tab" : "New Tab"),
      url,
      isViewingPage: waiting,
      isPrivate,
      zoom,
      pinned: Boolean(s.pinned),
      muted: Boolean(s.muted),
      loading: false,
      blockedCount: 0,
      needsLoad: waiting,
    };
  });
  const active = tabs.some((t) => t.id === activeId) ? activeId : tabs[0].id;
  return { tabs, tabSeq: seq, activeTabId: active };
}

// Where the keyboard goes once the browser has started: into the active
// tab's page when it shows one, else into the new-tab page's search box;
// nowhere new when the user has already gone into a field of the chrome.
export function keyboardAtStart(tab, chromeFieldFocused) {
  if (!tab || chromeFieldFocused) return null;
  return tab.isViewingPage ? "page" : "home-search";
}

// The strip's label for a tab; a private tab's chip draws its lock mark
// before it.
export function tabLabel(tab) {
  if (tab.isPrivate) return tab.title || "Private";
  return tab.title || "New Tab";
}

// The icon the strip shows for a tab, or null. The chrome's own view would
// fetch a private tab's icon outside the tab's store, tell the site of the
// visit and keep it in that view's cache: a private tab shows none.
export function tabIconUrl(tab) {
  return tab?.isPrivate ? null : faviconUrl(tab?.url);
}

// The arguments of `navigate_to` that open `url` in `tab`. A private tab
// opened from a private tab's page names that tab, whose store it shares.
export function navigateArgs(tab, url) {
  const args = { url, tabId: tab.id, isPrivate: tab.isPrivate };
  if (tab.isPrivate && tab.openerTabId) args.openerTabId = tab.openerTabId;
  return args;
}

// Whether a report that `tab` shows no page at all ends it: a tab opened
// from a page whose address became a download (or was refused) before any
// page showed in it would stay an empty new tab the user never asked for.
export function endsOpenedTab(tab, url) {
  return Boolean(tab?.openedFromPage) && url === "";
}

// The favicon address for a tab's page, or null: the host's /favicon.ico
// over https, for http and https pages only.
export function faviconUrl(url) {
  const parsed = webAddressOf(url);
  return parsed?.hostname ? `https://${parsed.hostname}/favicon.ico` : null;
}

// The parsed address when it is an http or https one, else null.
function webAddressOf(url) {
  if (!url) return null;
  try {
    const parsed = new URL(url);
    return parsed.protocol === "http:" || parsed.protocol === "https:" ? parsed : null;
  } catch {
    return null;
  }
}
