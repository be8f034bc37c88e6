// host.js
var pageApi = globalThis.__ORVI__;
function invoke(command, args) {
  return args === void 0 ? pageApi.core.invoke(command) : pageApi.core.invoke(command, args);
}
async function invokeQuietly(command, args) {
  try {
    return await invoke(command, args);
  } catch {
    return null;
  }
}
function listen(event, handler) {
  return pageApi.event.listen(event, (e) => {
    if (e === void 0 || e === null || e.payload === void 0 || e.payload === null) return;
    handler(e.payload);
  });
}

// hooks.js
var noop = () => {
};
var resolved = async () => {
};
var hooks = {
  // Address bar: opens typed text or an address in the active tab.
  navigate: resolved,
  // Address bar: brings the header up to date for the active tab (address
  // text, clear button, star, zoom badge, reload button, security icon,
  // shield).
  syncHeader: noop,
  setAddressText: noop,
  userInAddressField: () => false,
  syncClearButton: noop,
  syncBookmarkStar: noop,
  syncSecurityIcon: noop,
  syncReloadButton: noop,
  syncZoomBadge: noop,
  syncShieldUi: noop,
  closeOmniboxSuggestions: noop,
  // Themes: applies a theme name / a background record.
  applyTheme: noop,
  applyBackground: noop,
  // Panels that come later: highlights badge, site-cache panel, bookmarks,
  // user-agent badge, library, account display, QR sign-in.
  updateHighlightsBadge: noop,
  renderSiteCachePanel: noop,
  renderBookmarks: noop,
  renderRecentHistory: noop,
  updateUserAgentBadge: noop,
  renderLibraryIfOpen: noop,
  setBookmarksBarVisible: noop,
  renderAuthState: noop,
  startAuthFlow: noop,
  isSignInOpen: () => false,
  closeSitePopover: noop,
  isSitePopoverOpen: () => false,
  syncSitePopover: noop,
  // Panel actions that shortcuts and menu items start.
  openLibrary: resolved,
  openUserAgentDialog: resolved,
  cacheSite: resolved,
  removeSiteCache: resolved
};
function provide(part) {
  for (const [name, fn] of Object.entries(part)) {
    if (!(name in hooks)) throw new Error(`unknown hook ${name}`);
    hooks[name] = fn;
  }
}

// page/dom.js
var byId = (id) => document.getElementById(id);
function show(element, shown) {
  if (element) element.classList.toggle("hidden", !shown);
}
function isShown(element) {
  return Boolean(element) && !element.classList.contains("hidden");
}
function el(tag, className, text3) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text3 !== void 0) node.textContent = text3;
  return node;
}
function setText(element, text3) {
  if (element && element.textContent !== text3) element.textContent = text3;
}
var BUILT_FROM = /* @__PURE__ */ Symbol("built from");
function replaceChildrenFrom(element, input2, build) {
  if (!element) return;
  const key = JSON.stringify(input2);
  if (element[BUILT_FROM] === key) return;
  element[BUILT_FROM] = key;
  element.replaceChildren(...build());
}

// tabs/model.js
var CLOSED_TABS_LIMIT = 20;
var MENU_EDGE_X = 190;
var MENU_EDGE_Y = 230;
function newTab(id, isPrivate) {
  return {
    id,
    title: isPrivate ? "Private Tab" : "New Tab",
    url: "",
    isViewingPage: false,
    isPrivate: Boolean(isPrivate),
    zoom: 1,
    pinned: false,
    muted: false,
    loading: false,
    blockedCount: 0,
    needsLoad: false
  };
}
function tabNumber(id) {
  const match = /^tab-(\d+)$/.exec(String(id));
  return match ? Number(match[1]) : null;
}
function mintTabId(tabSeq) {
  const next = tabSeq + 1;
  return { id: `tab-${next}`, tabSeq: next };
}
function pushClosedTab(stack, tab) {
  if (!tab || !tab.url || tab.isPrivate) return stack;
  const next = [...stack, { title: tab.title, url: tab.url }];
  return next.length > CLOSED_TABS_LIMIT ? next.slice(next.length - CLOSED_TABS_LIMIT) : next;
}
function resetTab(tab) {
  return newTab(tab.id, false);
}
function indexAfterClose(closedIndex, remaining) {
  return Math.min(Math.max(closedIndex - 1, 0), remaining - 1);
}
function cycleIndex(index, step, count) {
  if (count <= 1) return null;
  return ((index + step + count) % count + count) % count;
}
function moveTab(tabs, draggedId, targetId) {
  if (!draggedId || draggedId === targetId) return tabs;
  const from = tabs.findIndex((t) => t.id === draggedId);
  const to = tabs.findIndex((t) => t.id === targetId);
  if (from < 0 || to < 0) return tabs;
  const next = [...tabs];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}
function menuPosition(x, y, innerWidth, innerHeight) {
  return { left: Math.min(x, innerWidth - MENU_EDGE_X), top: Math.min(y, innerHeight - MENU_EDGE_Y) };
}
function savedTabsOf(tabs, activeTabId) {
  const kept = tabs.filter((t) => !t.isPrivate);
  const saved = kept.map((t) => ({
    id: t.id,
    title: t.title,
    url: t.url,
    isViewingPage: t.isViewingPage,
    isPrivate: false,
    zoom: t.zoom || 1,
    pinned: t.pinned,
    muted: t.muted
  }));
  const active = kept.some((t) => t.id === activeTabId) ? activeTabId : kept[0]?.id ?? null;
  return { tabs: saved, activeTabId: active };
}
var text = (value) => typeof value === "string" ? value : "";
function restoreTabs(savedTabs, activeId, tabSeq) {
  if (!Array.isArray(savedTabs) || savedTabs.length === 0) return null;
  let seq = tabSeq;
  const tabs = savedTabs.map((saved, i) => {
    const s = saved && typeof saved === "object" ? saved : {};
    const id = text(s.id) || `tab-${i + 1}`;
    const number = tabNumber(id);
    if (number !== null && number > seq) seq = number;
    const url = text(s.url);
    const waiting = webAddressOf(url) !== null;
    const privateFlag = s.isPrivate !== void 0 ? s.isPrivate : s.is_private;
    const isPrivate = Boolean(privateFlag);
    const zoom = typeof s.zoom === "number" && s.zoom !== 0 ? s.zoom : 1;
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
      needsLoad: waiting
    };
  });
  const active = tabs.some((t) => t.id === activeId) ? activeId : tabs[0].id;
  return { tabs, tabSeq: seq, activeTabId: active };
}
function keyboardAtStart(tab, chromeFieldFocused) {
  if (!tab || chromeFieldFocused) return null;
  return tab.isViewingPage ? "page" : "home-search";
}
function tabLabel(tab) {
  if (tab.isPrivate) return tab.title || "Private";
  return tab.title || "New Tab";
}
function tabIconUrl(tab) {
  return tab?.isPrivate ? null : faviconUrl(tab?.url);
}
function navigateArgs(tab, url) {
  const args = { url, tabId: tab.id, isPrivate: tab.isPrivate };
  if (tab.isPrivate && tab.openerTabId) args.openerTabId = tab.openerTabId;
  return args;
}
function endsOpenedTab(tab, url) {
  return Boolean(tab?.openedFromPage) && url === "";
}
function faviconUrl(url) {
  const parsed2 = webAddressOf(url);
  return parsed2?.hostname ? `https://${parsed2.hostname}/favicon.ico` : null;
}
function webAddressOf(url) {
  if (!url) return null;
  try {
    const parsed2 = new URL(url);
    return parsed2.protocol === "http:" || parsed2.protocol === "https:" ? parsed2 : null;
  } catch {
    return null;
  }
}

// state.js
var state = {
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
  pollTimer: null
};
function emptyBrowserState() {
  return { history: [], bookmarks: [], downloads: [], highlights: [] };
}
function getActiveTab() {
  return state.tabs.find((t) => t.id === state.activeTabId) || state.tabs[0];
}
function findTab(id) {
  return state.tabs.find((t) => t.id === id);
}

// events/bounds.js
var FALLBACK_TOOLBAR_HEIGHT = 84;
var FALLBACK_SIDE_MENU_WIDTH = 288;
function boundsOf(toolbarHeight, sideMenuShown, sideMenuWidth) {
  return {
    toolbarHeight: toolbarHeight || FALLBACK_TOOLBAR_HEIGHT,
    sideMenuWidth: sideMenuShown ? sideMenuWidth || FALLBACK_SIDE_MENU_WIDTH : 0
  };
}

// page/new_tab_lists.js
function newTabPageSeen({ viewingPage, tabViewHidden: tabViewHidden2, covered }) {
  return !viewingPage || tabViewHidden2 || covered;
}
function drawnWhenSeen(isSeen) {
  const stale = /* @__PURE__ */ new Map();
  return {
    draw(list2, drawList) {
      if (!isSeen()) {
        stale.set(list2, drawList);
        return;
      }
      stale.delete(list2);
      drawList();
    },
    flush() {
      const draws = [...stale.values()];
      stale.clear();
      for (const drawList of draws) drawList();
    }
  };
}

// page/status_line.js
function statusLineText(activeTab, shared2, hint2) {
  const own = activeTab?.navigationError;
  const ownApplies = Boolean(own) && !activeTab.isViewingPage && activeTab.url === own.url;
  if (ownApplies && (!shared2 || own.at > shared2.at)) return own.text;
  return shared2 ? shared2.text : hint2;
}

// page/status.js
var said = 0;
var shared = null;
var hint = null;
function syncStatusLine() {
  const line = byId("nav-status");
  if (!line) return;
  hint ??= line.textContent;
  setText(line, statusLineText(getActiveTab(), shared, hint));
}
function setStatus(text3) {
  shared = { text: text3, at: ++said };
  syncStatusLine();
}
function setNavigationError(tab, url, text3) {
  tab.navigationError = { text: text3, url, at: ++said };
  syncStatusLine();
}

// tabs/keyboard.js
function focusHomeSearch() {
  byId("home-search-input")?.focus();
  return invokeQuietly("focus_toolbar");
}
function focusEmptyHomeSearch() {
  const input2 = byId("home-search-input");
  if (input2) input2.value = "";
  return focusHomeSearch();
}
async function giveKeyboardToActiveTab() {
  const tab = getActiveTab();
  if (!tab) return;
  if (!tab.isViewingPage) {
    await focusHomeSearch();
    return;
  }
  document.activeElement?.blur?.();
  await invokeQuietly("focus_page");
}
function chromeFieldHasKeyboard() {
  return Boolean(document.activeElement?.matches?.("input, textarea, select, [contenteditable]"));
}
async function focusActiveTabAtStart() {
  const current = document.activeElement;
  const target = keyboardAtStart(getActiveTab(), Boolean(current) && current !== document.body);
  if (target === "page") {
    await invokeQuietly("focus_page");
  } else if (target === "home-search") {
    await focusHomeSearch();
  }
}

// page/dialog_focus.js
var DIALOG_IDS = ["library-modal", "highlights-modal", "ua-modal", "auth-modal", "clear-data-modal"];
var anyDialogOpen = () => DIALOG_IDS.some((id) => byId(id)?.open);
function takeKeyboardForDialog() {
  return invokeQuietly("focus_toolbar");
}
function giveKeyboardBack() {
  if (anyDialogOpen()) return;
  giveKeyboardToActiveTab();
}

// events/layout.js
function syncBounds() {
  const toolbar = byId("browser-toolbar");
  const sideMenu = byId("side-menu");
  const bounds = boundsOf(
    toolbar ? toolbar.getBoundingClientRect().height : 0,
    isShown(sideMenu),
    sideMenu ? sideMenu.getBoundingClientRect().width : 0
  );
  return invokeQuietly("sync_browser_bounds", bounds);
}
function syncBoundsNextFrame() {
  requestAnimationFrame(() => syncBounds());
}
function contentCovered() {
  if (anyDialogOpen()) return true;
  return isShown(byId("tab-context-menu"));
}
var tabViewHidden = false;
function newTabPageInSight() {
  return newTabPageSeen({
    viewingPage: Boolean(getActiveTab()?.isViewingPage),
    tabViewHidden,
    covered: contentCovered()
  });
}
var newTabLists = drawnWhenSeen(newTabPageInSight);
function syncNewTabPage() {
  syncStatusLine();
  if (newTabPageInSight()) newTabLists.flush();
}
async function hideTabView() {
  tabViewHidden = true;
  syncNewTabPage();
  if (getActiveTab()?.isViewingPage) await invokeQuietly("set_browser_visible", { visible: false });
}
function showTabView() {
  tabViewHidden = false;
  if (!getActiveTab()?.isViewingPage) return;
  invokeQuietly("set_browser_visible", { visible: true });
  syncBoundsNextFrame();
}
function syncWebviewVisibility() {
  if (contentCovered()) hideTabView();
  else showTabView();
}
function watchLayout() {
  syncBounds();
  window.addEventListener("resize", () => syncBounds());
  const toolbar = byId("browser-toolbar");
  if (toolbar && typeof ResizeObserver === "function") {
    new ResizeObserver(() => syncBounds()).observe(toolbar);
  }
}

// tabs/strip_scroll.js
var WHEEL_LINE_PX = 40;
function offsetToReveal(start2, end, scrollLeft, width) {
  if (start2 < scrollLeft) return start2;
  if (end > scrollLeft + width) return Math.min(start2, end - width);
  return scrollLeft;
}
function wheelScrollBy({ deltaX, deltaY, deltaMode }, pageWidth) {
  if (Math.abs(deltaY) <= Math.abs(deltaX)) return 0;
  const unit = deltaMode === 1 ? WHEEL_LINE_PX : deltaMode === 2 ? pageWidth : 1;
  return deltaY * unit;
}

// tabs/strip_reveal.js
var following = true;
var revealedTabId = null;
var chipSizes = null;
var stripSize = null;
function activeChip(strip) {
  const id = getActiveTab()?.id;
  return [...strip.children].find((child) => child.dataset.tabId === id) ?? null;
}
function reveal(strip) {
  const node = activeChip(strip);
  if (!node) return;
  const view = strip.getBoundingClientRect();
  const box = node.getBoundingClientRect();
  const start2 = box.left - view.left + strip.scrollLeft;
  strip.scrollLeft = offsetToReveal(Math.floor(start2), Math.ceil(start2 + box.width), strip.scrollLeft, strip.clientWidth);
}
function followActiveChip(strip) {
  chipSizes = new ResizeObserver(() => {
    if (following) reveal(strip);
  });
  stripSize = new ResizeObserver(() => {
    following = true;
    reveal(strip);
  });
  stripSize.observe(strip);
  strip.addEventListener("wheel", () => {
    following = false;
  }, { passive: true });
}
function chipsRedrawn(strip) {
  const id = getActiveTab()?.id;
  if (id !== revealedTabId) {
    revealedTabId = id;
    following = true;
  }
  if (following) reveal(strip);
  if (!chipSizes) return;
  chipSizes.disconnect();
  for (const chip3 of strip.children) chipSizes.observe(chip3);
}

// address_bar/icons.js
var SVG_NS = "http://www.w3.org/2000/svg";
var SHAPES = {
  search: [["circle", { cx: 11, cy: 11, r: 7 }], ["path", { d: "M20 20l-4-4" }]],
  lock: [["rect", { x: 5, y: 11, width: 14, height: 10, rx: 2 }], ["path", { d: "M8 11V7a4 4 0 0 1 8 0v4" }]],
  warning: [["path", { d: "M12 3l10 18H2z" }], ["path", { d: "M12 10v5M12 18v.01" }]],
  reload: [["path", { d: "M21 12a9 9 0 1 1-3-6.7L21 8" }], ["path", { d: "M21 3v5h-5" }]],
  stop: [["path", { d: "M6 6l12 12M18 6L6 18" }]],
  pin: [["path", { d: "M9 3h6l-1 7 4 3v1H6v-1l4-3z" }], ["path", { d: "M12 14v7" }]],
  muted: [["path", { d: "M11 5L6 9H3v6h3l5 4z" }], ["path", { d: "M16 9l5 6M21 9l-5 6" }]]
};
function icon(name, size) {
  const svg = document.createElementNS(SVG_NS, "svg");
  for (const [key, value] of Object.entries({
    width: size,
    height: size,
    viewBox: "0 0 24 24",
    fill: "none",
    stroke: "currentColor",
    "stroke-width": 2,
    "stroke-linecap": "round",
    "stroke-linejoin": "round",
    "aria-hidden": "true"
  })) svg.setAttribute(key, String(value));
  svg.dataset.icon = name;
  for (const [tag, attrs] of SHAPES[name]) {
    const shape = document.createElementNS(SVG_NS, tag);
    for (const [key, value] of Object.entries(attrs)) shape.setAttribute(key, String(value));
    svg.append(shape);
  }
  return svg;
}
function drawIcon(container, name, size) {
  if (!container || container.firstElementChild?.dataset?.icon === name) return;
  container.replaceChildren(icon(name, size));
}

// tabs/strip.js
var actions = { switchTo: () => {
}, close: () => {
}, openMenu: () => {
}, persist: () => {
} };
function wireTabStrip(handlers) {
  Object.assign(actions, handlers);
  const strip = byId("tabs-container");
  if (!strip) return;
  strip.addEventListener("wheel", scrollByWheel, { passive: false });
  followActiveChip(strip);
}
function scrollByWheel(event) {
  const strip = event.currentTarget;
  if (strip.scrollWidth <= strip.clientWidth) return;
  const by = wheelScrollBy(event, strip.clientWidth);
  if (!by) return;
  event.preventDefault();
  strip.scrollLeft += by;
}
var CHIP = "tab-chip group flex items-center gap-1.5 max-w-44 min-w-0 shrink-0 h-7 px-2.5 rounded-field text-xs cursor-pointer select-none border";
var CHIP_ACTIVE = "bg-base-100 border-base-300 shadow-sm text-base-content";
var CHIP_ACTIVE_PRIVATE = "bg-primary/15 border-primary/60 text-base-content";
var CHIP_INACTIVE = "border-transparent opacity-60 hover:opacity-90 hover:bg-base-100/60";
function favicon(tab) {
  if (tab.loading) return el("span", "loading loading-spinner loading-xs shrink-0");
  const src = tabIconUrl(tab);
  if (!src) return null;
  const img = el("img", "tab-favicon w-3.5 h-3.5 shrink-0");
  img.width = 14;
  img.height = 14;
  img.alt = "";
  img.addEventListener("error", () => img.remove());
  img.src = src;
  return img;
}
function mark(name, className, label) {
  const holder = el("span", `${className} inline-flex shrink-0`);
  holder.setAttribute("role", "img");
  holder.setAttribute("aria-label", label);
  holder.append(icon(name, 12));
  return holder;
}
function chip(tab) {
  const active = tab.id === state.activeTabId;
  const node = el("div", `${CHIP} ${active ? tab.isPrivate ? CHIP_ACTIVE_PRIVATE : CHIP_ACTIVE : CHIP_INACTIVE}`);
  node.draggable = true;
  node.dataset.tabId = tab.id;
  node.setAttribute("role", "tab");
  node.setAttribute("aria-selected", String(active));
  if (tab.pinned) node.append(mark("pin", "tab-pin", "Pinned"));
  const icon2 = favicon(tab);
  if (icon2) node.append(icon2);
  if (tab.isPrivate) node.append(mark("lock", "tab-private", "Private"));
  const label = el("span", "tab-title truncate min-w-0 flex-1", tabLabel(tab));
  node.title = label.textContent;
  node.append(label);
  if (tab.muted) node.append(mark("muted", "tab-muted", "Muted"));
  const close = el("button", "tab-close btn btn-ghost btn-xs btn-circle w-4 h-4 min-h-0 shrink-0 text-xs", "×");
  close.type = "button";
  close.title = "Close Tab (Ctrl+W)";
  close.addEventListener("click", (event) => {
    event.stopPropagation();
    actions.close(tab.id);
  });
  node.append(close);
  wireChipInput(node, tab.id);
  return node;
}
function wireChipInput(node, id) {
  node.addEventListener("click", () => actions.switchTo(id));
  node.addEventListener("mousedown", (event) => {
    if (event.button === 1) event.preventDefault();
  });
  node.addEventListener("auxclick", (event) => {
    if (event.button !== 1) return;
    event.preventDefault();
    actions.close(id);
  });
  node.addEventListener("contextmenu", (event) => {
    event.preventDefault();
    event.stopPropagation();
    actions.openMenu(id, event.clientX, event.clientY);
  });
  node.addEventListener("dragstart", (event) => {
    state.draggedTabId = id;
    event.dataTransfer.setData("text/plain", id);
    event.dataTransfer.effectAllowed = "move";
  });
  node.addEventListener("dragend", () => {
    state.draggedTabId = null;
  });
  node.addEventListener("dragover", (event) => {
    if (!state.draggedTabId || state.draggedTabId === id) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "move";
  });
  node.addEventListener("drop", (event) => {
    event.preventDefault();
    const dragged = state.draggedTabId;
    state.draggedTabId = null;
    if (!dragged || dragged === id) return;
    const moved = moveTab(state.tabs, dragged, id);
    if (moved === state.tabs) return;
    state.tabs = moved;
    renderTabs();
    actions.persist();
  });
}
function renderTabs() {
  const container = byId("tabs-container");
  if (!container) return;
  container.replaceChildren(...state.tabs.map(chip));
  chipsRedrawn(container);
}

// tabs/actions.js
function persistTabsState() {
  return invokeQuietly("save_tabs_state", savedTabsOf(state.tabs, state.activeTabId));
}
async function switchToTab(id, { giveKeyboard = true } = {}) {
  state.activeTabId = id;
  const tab = getActiveTab();
  if (!tab) return;
  hooks.syncHeader();
  syncNewTabPage();
  renderTabs();
  hooks.renderSiteCachePanel();
  persistTabsState();
  hooks.updateHighlightsBadge();
  if (tab.needsLoad && tab.url) {
    tab.needsLoad = false;
    await hooks.navigate(tab.url, { giveKeyboard });
    return;
  }
  await invokeQuietly("switch_tab", { tabId: tab.id, showContent: tab.isViewingPage });
  syncBoundsNextFrame();
  if (giveKeyboard && state.activeTabId === tab.id) await giveKeyboardToActiveTab();
}
async function createNewTab(isPrivate = false, url = null, opener = null) {
  const minted = mintTabId(state.tabSeq);
  state.tabSeq = minted.tabSeq;
  const tab = newTab(minted.id, isPrivate);
  if (opener) Object.assign(tab, { openerTabId: opener, openedFromPage: true });
  state.tabs.push(tab);
  const focused = url ? null : focusEmptyHomeSearch();
  await switchToTab(minted.id, { giveKeyboard: false });
  if (url) await hooks.navigate(url);
  else await focused;
}
async function closeTab(id, { giveKeyboard = true } = {}) {
  const tab = findTab(id);
  if (!tab) return;
  state.closedTabs = pushClosedTab(state.closedTabs, tab);
  if (state.tabs.length === 1) {
    state.tabs[0] = resetTab(tab);
    await invokeQuietly("close_tab", { tabId: tab.id });
    await switchToTab(tab.id, { giveKeyboard });
    return;
  }
  const index = state.tabs.indexOf(tab);
  state.tabs.splice(index, 1);
  await invokeQuietly("close_tab", { tabId: id });
  if (state.activeTabId === id) {
    await switchToTab(state.tabs[indexAfterClose(index, state.tabs.length)].id, { giveKeyboard });
  } else {
    renderTabs();
    persistTabsState();
  }
}
function cycleTab(step) {
  const index = state.tabs.findIndex((t) => t.id === getActiveTab()?.id);
  const next = cycleIndex(index, step, state.tabs.length);
  if (next === null) return void 0;
  return switchToTab(state.tabs[next].id);
}
function reopenClosedTab() {
  const entry = state.closedTabs.pop();
  if (!entry) return void 0;
  return createNewTab(false, entry.url);
}
async function closeOpenedTab(tab) {
  const giveKeyboard = !chromeFieldHasKeyboard();
  if (tab.id === state.activeTabId && findTab(tab.openerTabId)) await switchToTab(tab.openerTabId, { giveKeyboard });
  await closeTab(tab.id, { giveKeyboard });
}
async function closeTabsInTurn(ids) {
  for (const id of ids) await closeTab(id);
}
async function restoreSavedTabs(browserState) {
  state.sessionRestored = true;
  const restored = restoreTabs(browserState?.saved_tabs, browserState?.active_tab_id, state.tabSeq);
  if (restored) {
    state.tabs = restored.tabs;
    state.tabSeq = restored.tabSeq;
    await switchToTab(restored.activeTabId, { giveKeyboard: false });
  }
  await focusActiveTabAtStart();
}

// events/refresh.js
var expectedHistoryFront = null;
function knownHistoryFront() {
  if (expectedHistoryFront !== null) return expectedHistoryFront;
  const front = state.browserState?.history?.[0];
  return typeof front === "string" ? front : null;
}
function refreshAfterLoad(url, recorded) {
  expectedHistoryFront = recorded ? url : null;
  return refreshState();
}
async function refreshState() {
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
function applyBrowserState(reply) {
  state.browserState = reply && typeof reply === "object" ? reply : emptyBrowserState();
  expectedHistoryFront = null;
  const s = state.browserState;
  if (typeof s.adblock_enabled === "boolean") {
    state.adblockEnabled = s.adblock_enabled;
    hooks.syncShieldUi();
  }
  if (typeof s.bookmarks_bar_visible === "boolean") hooks.setBookmarksBarVisible(s.bookmarks_bar_visible, false);
  if (typeof s.theme === "string" && s.theme) hooks.applyTheme(s.theme);
  if (s.background !== void 0 && s.background !== null) hooks.applyBackground(s.background);
  hooks.renderSiteCachePanel();
}

// config.js
function cloudAddressFrom(given) {
  try {
    const url = new URL(given);
    return { baseUrl: String(given).replace(/\/+$/, ""), host: url.hostname, site: url.host };
  } catch {
    return { baseUrl: "", host: "", site: "" };
  }
}
var cloud = cloudAddressFrom(globalThis.__ORVI__?.config?.cloudBaseUrl);
var CLOUD_BASE_URL = cloud.baseUrl;
var CLOUD_HOST = cloud.host;
var CLOUD_SITE = cloud.site;

// events/rules.js
function downloadText(record) {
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
function onCloudSite(parsed2, cloudSite) {
  if (!cloudSite || !parsed2) return false;
  return /:\d+$/.test(cloudSite) ? parsed2.host === cloudSite : parsed2.hostname === cloudSite;
}
function hostOf(url) {
  try {
    return new URL(url);
  } catch {
    return null;
  }
}
function startsSignInAdoption(url, tabIsPrivate, cloudSite) {
  if (tabIsPrivate) return false;
  const parsed2 = hostOf(url);
  if (!parsed2) return false;
  return onCloudSite(parsed2, cloudSite) && !parsed2.pathname.startsWith("/login");
}
function passkeyOpensSignIn(url, cloudSite) {
  const parsed2 = typeof url === "string" && url ? hostOf(url) : null;
  return onCloudSite(parsed2, cloudSite);
}
function blockedCountTarget(tabs, tabId, activeTab) {
  return tabs.find((t) => t.id === tabId) || activeTab;
}
function titleFromEvent(title, oldTitle) {
  if (typeof title !== "string" || title === "") return null;
  return title.trim() || oldTitle;
}
function navigationEffects(tab, url, knownFront) {
  const tabChanged = Boolean(tab) && (tab.url !== url || tab.isViewingPage !== (url !== ""));
  const movesHistory = !tab?.isPrivate && url !== "" && url !== knownFront;
  return { persist: tabChanged, refresh: tabChanged || movesHistory };
}
function tabShowingPage(tab, url) {
  if (url !== "") return { url, isViewingPage: true, needsLoad: false };
  return { url: "", isViewingPage: false, needsLoad: false, title: tab.isPrivate ? "Private Tab" : "New Tab" };
}

// events/listeners.js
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
    if (session !== null && session !== void 0) hooks.renderAuthState(session);
  } catch {
  }
}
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
  const text3 = downloadText(record);
  if (text3 !== null) setStatus(text3);
}
function onBlockedCount({ tabId, count }) {
  const tab = blockedCountTarget(state.tabs, tabId, getActiveTab());
  if (tab) tab.blockedCount = typeof count === "number" ? count : 0;
  hooks.syncShieldUi();
}
function onOpenTab({ url, isPrivate, openerTabId }) {
  if (typeof url !== "string" || !url) return;
  const opener = isPrivate === true && typeof openerTabId === "string" ? openerTabId : state.activeTabId;
  createNewTab(isPrivate === true, url, opener);
}
function onPasskeyFallback({ url }) {
  if (!passkeyOpensSignIn(url, CLOUD_SITE) || hooks.isSignInOpen()) return;
  hooks.startAuthFlow();
}
function listenToPageEvents() {
  listen("browser-loading", onLoading);
  listen("browser-title-changed", onTitleChanged);
  listen("browser-navigated", onNavigated);
  listen("browser-download", onDownload);
  listen("passkey-fallback", onPasskeyFallback);
}
function listenToTabRequests() {
  listen("browser-blocked-count", onBlockedCount);
  listen("browser-open-tab", onOpenTab);
}

// events/error_pages.js
function marked(tab, field, url) {
  tab[field] = url;
  if (tab.id === state.activeTabId) hooks.syncSecurityIcon();
}
function onLoadFailed({ tabId, url }) {
  const tab = findTab(tabId);
  if (tab && typeof url === "string") marked(tab, "errorPageUrl", url);
}
function onLoading2({ tabId, loading }) {
  const tab = findTab(tabId);
  if (loading && tab?.errorPageUrl) marked(tab, "errorPageUrl", null);
}
function onCertificate({ tabId, url, flagged }) {
  const tab = findTab(tabId);
  if (!tab || typeof url !== "string") return;
  const mark2 = flagged === false ? null : url;
  if (tab.certificateFlaggedAt !== mark2) marked(tab, "certificateFlaggedAt", mark2);
}
function listenToErrorPages() {
  listen("browser-load-failed", onLoadFailed);
  listen("browser-loading", onLoading2);
  listen("browser-certificate", onCertificate);
}

// tabs/context_menu.js
function openTabContextMenu(id, x, y) {
  const tab = findTab(id);
  const menu = byId("tab-context-menu");
  if (!tab || !menu) return;
  state.contextMenuTabId = id;
  const pin = menu.querySelector('[data-tab-action="pin"]');
  const mute = menu.querySelector('[data-tab-action="mute"]');
  if (pin) pin.textContent = tab.pinned ? "Unpin Tab" : "Pin Tab";
  if (mute) mute.textContent = tab.muted ? "Unmute Tab" : "Mute Tab";
  const at = menuPosition(x, y, window.innerWidth, window.innerHeight);
  menu.style.left = `${at.left}px`;
  menu.style.top = `${at.top}px`;
  show(menu, true);
  syncWebviewVisibility();
}
function isTabContextMenuOpen() {
  return isShown(byId("tab-context-menu"));
}
function closeTabContextMenu() {
  const menu = byId("tab-context-menu");
  if (!isShown(menu)) return;
  show(menu, false);
  state.contextMenuTabId = null;
  syncWebviewVisibility();
}
var ITEMS = {
  pin(tab) {
    tab.pinned = !tab.pinned;
    renderTabs();
    persistTabsState();
  },
  mute(tab) {
    tab.muted = !tab.muted;
    invokeQuietly("browser_set_tab_muted", { tabId: tab.id, muted: tab.muted });
    renderTabs();
    persistTabsState();
  },
  duplicate(tab) {
    return createNewTab(tab.isPrivate, tab.url || null);
  },
  async reload(tab) {
    const loadsOnSwitch = tab.needsLoad && Boolean(tab.url);
    if (state.activeTabId !== tab.id || loadsOnSwitch) await switchToTab(tab.id);
    if (!loadsOnSwitch) await invokeQuietly("browser_reload");
  },
  "close-others"(tab) {
    return closeTabsInTurn(state.tabs.filter((t) => t.id !== tab.id).map((t) => t.id));
  },
  "close-right"(tab) {
    const index = state.tabs.indexOf(tab);
    return closeTabsInTurn(state.tabs.slice(index + 1).map((t) => t.id));
  },
  close(tab) {
    return closeTab(tab.id);
  }
};
function wireTabContextMenu() {
  const menu = byId("tab-context-menu");
  if (!menu) return;
  menu.addEventListener("click", (event) => {
    const item = event.target.closest("[data-tab-action]");
    if (!item) return;
    event.stopPropagation();
    const id = state.contextMenuTabId;
    closeTabContextMenu();
    const tab = findTab(id);
    const action = ITEMS[item.dataset.tabAction];
    if (tab && action) action(tab);
  });
}

// page/find_bar.js
function isFindBarOpen() {
  return isShown(byId("find-bar"));
}
function toggleFindBar(open) {
  const bar = byId("find-bar");
  if (!bar) return;
  const next = typeof open === "boolean" ? open : !isShown(bar);
  show(bar, next);
  syncBoundsNextFrame();
  if (next) {
    const input2 = byId("find-input");
    input2?.focus();
    input2?.select();
  }
}
function find(backward) {
  const query = byId("find-input")?.value || "";
  if (query) invokeQuietly("browser_find", { query, backward });
}
function wireFindBar() {
  byId("find-btn")?.addEventListener("click", () => toggleFindBar());
  byId("find-next")?.addEventListener("click", () => find(false));
  byId("find-prev")?.addEventListener("click", () => find(true));
  byId("find-close")?.addEventListener("click", () => toggleFindBar(false));
  byId("find-input")?.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      find(event.shiftKey);
    } else if (event.key === "Escape") {
      event.preventDefault();
      toggleFindBar(false);
    }
  });
}

// page/side_menu.js
function isSideMenuOpen() {
  return isShown(byId("side-menu"));
}
function hideSideMenu({ giveKeyboard }) {
  show(byId("side-menu"), false);
  syncBoundsNextFrame();
  if (giveKeyboard) giveKeyboardToActiveTab();
}
function toggleSideMenu() {
  const menu = byId("side-menu");
  if (!menu) return;
  const opening2 = !isShown(menu);
  show(menu, opening2);
  hooks.renderSiteCachePanel();
  syncBoundsNextFrame();
  if (!opening2) giveKeyboardToActiveTab();
}
function closeSideMenu() {
  if (isSideMenuOpen()) hideSideMenu({ giveKeyboard: true });
}
function closeOnPageClick() {
  if (isSideMenuOpen()) hideSideMenu({ giveKeyboard: false });
}
function wireSideMenu() {
  byId("options-btn")?.addEventListener("click", () => toggleSideMenu());
  byId("side-menu-close")?.addEventListener("click", () => closeSideMenu());
  byId("new-tab-page")?.addEventListener("mousedown", () => closeOnPageClick());
  listen("browser-page-pressed", () => closeOnPageClick());
}

// page/page_tools.js
var COMMAND_BUTTONS = {
  "nav-back": "browser_back",
  "nav-forward": "browser_forward",
  "reader-btn": "browser_toggle_reader",
  "devtools-btn": "browser_devtools",
  "pip-btn": "browser_pip",
  "side-print-btn": "browser_print",
  "nav-external": "open_current_external"
};
function wireCommandButtons() {
  for (const [id, command] of Object.entries(COMMAND_BUTTONS)) {
    byId(id)?.addEventListener("click", () => invokeQuietly(command));
  }
}

// panels/side_menu/site_rules.js
var PERMISSION_DECISIONS = ["ask", "allow", "block"];
function parsed(address) {
  if (typeof address !== "string" || !address) return null;
  try {
    return new URL(address);
  } catch {
    return null;
  }
}
function originOf(address) {
  const url = parsed(address);
  if (!url || url.origin === "null") return null;
  return url.origin;
}
var popoverSiteOf = (tab) => ({ tabId: tab?.id ?? null, origin: originOf(tab?.url) });
function popoverStillDescribes(shown, tab) {
  const now = popoverSiteOf(tab);
  return Boolean(shown) && shown.tabId === now.tabId && shown.origin === now.origin;
}
function cacheDomainOf(tab) {
  if (!tab || !tab.isViewingPage) return null;
  const url = parsed(tab.url);
  return url && url.hostname ? url.hostname.toLowerCase() : null;
}
function storedDecision(sitePermissions, origin, kind) {
  const decision = sitePermissions?.[origin]?.[kind];
  return PERMISSION_DECISIONS.includes(decision) ? decision : "ask";
}
function sizeInKb(totalBytes) {
  const bytes = Number(totalBytes) || 0;
  return Math.max(1, Math.round(bytes / 1024));
}
function counts(summary) {
  const n = (v) => Number.isFinite(v) ? v : 0;
  return { css: n(summary.css_count), js: n(summary.js_count), assets: n(summary.asset_count), kb: sizeInKb(summary.total_bytes) };
}
function summaryLine(summary) {
  const c = counts(summary);
  return `${c.css} CSS · ${c.js} JS · ${c.assets} assets · ${c.kb} KB`;
}
function saveButton(domain, cachedDomains2, runningDomains2) {
  if (domain === null) return { disabled: true, text: "Cache Site" };
  if (runningDomains2.has(domain)) return { disabled: true, text: "Caching…" };
  return { disabled: false, text: cachedDomains2.includes(domain) ? "Update Cache" : "Cache Site" };
}
function cachedDetail(summary, domain) {
  if (!summary || typeof summary !== "object") return domain;
  const c = counts(summary);
  return `${c.css} CSS, ${c.js} JS, ${c.assets} assets (${c.kb} KB)`;
}

// panels/side_menu/site_cache.js
var runningDomains = /* @__PURE__ */ new Set();
var removedWhileRunning = /* @__PURE__ */ new Set();
function noteRemoval(domain) {
  if (runningDomains.has(domain)) removedWhileRunning.add(domain);
}
var cachedDomains = () => {
  const list2 = state.browserState?.cached_css_domains;
  return Array.isArray(list2) ? list2.filter((d) => typeof d === "string") : [];
};
var summaryOf = (domain) => {
  const sites = state.browserState?.cached_sites;
  const summary = sites && typeof sites === "object" ? sites[domain] : null;
  return summary && typeof summary === "object" ? summary : null;
};
function sectionStatus(text3, isError) {
  const line = byId("css-cache-status");
  if (!line) return;
  line.textContent = text3;
  line.classList.toggle("text-error", Boolean(isError));
  show(line, true);
}
async function removeDomain(domain) {
  try {
    applyBrowserState(await invoke("remove_cached_css", { domain }));
    noteRemoval(domain);
  } catch {
  }
  renderCssCache();
}
function cacheRow(domain) {
  const row2 = el("div", "flex items-start gap-2 rounded-field bg-base-200 px-2 py-1");
  const text3 = el("div", "flex-1 min-w-0");
  text3.append(el("div", "font-mono truncate", domain));
  const summary = summaryOf(domain);
  if (summary) text3.append(el("div", "opacity-70", summaryLine(summary)));
  const remove = el("button", "btn btn-ghost btn-xs btn-square", "×");
  remove.type = "button";
  remove.title = `Remove cached site data for ${domain}`;
  remove.addEventListener("click", () => removeDomain(domain));
  row2.append(text3, remove);
  return row2;
}
function renderCssCache() {
  const domain = cacheDomainOf(getActiveTab());
  const domains = cachedDomains();
  const cached = domain !== null && domains.includes(domain);
  setText(byId("css-cache-domain"), domain ?? "No active page");
  const save = byId("css-cache-save-btn");
  if (save) {
    const button2 = saveButton(domain, domains, runningDomains);
    if (save.disabled !== button2.disabled) save.disabled = button2.disabled;
    setText(save, button2.text);
  }
  show(byId("css-cache-remove-btn"), cached);
  replaceChildrenFrom(byId("css-cache-list"), domains.map((d) => [d, summaryOf(d)]), () => domains.map(cacheRow));
}
async function cacheActiveSite() {
  const tab = getActiveTab();
  const address = tab?.url;
  if (!address) return;
  const running = cacheDomainOf(tab);
  if (running !== null && runningDomains.has(running)) return;
  if (running !== null) runningDomains.add(running);
  const save = byId("css-cache-save-btn");
  if (save) {
    save.disabled = true;
    save.textContent = "Caching…";
  }
  const line = byId("css-cache-status");
  show(line, false);
  line?.classList.remove("text-error");
  try {
    const domain = new URL(address).hostname.toLowerCase();
    const answer = await invoke("cache_page_css", { url: address });
    if (!removedWhileRunning.has(running)) {
      applyBrowserState(answer);
      const detail = cachedDetail(summaryOf(domain), domain);
      setStatus(`Cached ${detail} for ${domain}`);
      sectionStatus(`Cached ${detail}`, false);
    }
  } catch (error) {
    if (!removedWhileRunning.has(running)) {
      const message = String(error?.message ?? error);
      setStatus(`CSS cache failed: ${message}`);
      sectionStatus(`Failed: ${message}`, true);
    }
  } finally {
    runningDomains.delete(running);
    removedWhileRunning.delete(running);
  }
  renderCssCache();
}
async function removeActiveSiteCache() {
  try {
    const tab = getActiveTab();
    const domain = new URL(tab?.url).hostname;
    applyBrowserState(await invoke("remove_cached_css", { domain }));
    noteRemoval(cacheDomainOf(tab));
    setStatus(`Removed cached CSS for ${domain}`);
    sectionStatus(`Removed cache for ${domain}`, false);
  } catch {
  }
  renderCssCache();
}
function wireSiteCache() {
  byId("css-cache-save-btn")?.addEventListener("click", () => cacheActiveSite());
  byId("css-cache-remove-btn")?.addEventListener("click", () => removeActiveSiteCache());
}

// panels/side_menu/user_agent_presets.js
var USER_AGENT_PRESETS = [
  {
    key: "orvi",
    label: "Orvi Browser",
    text: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) RedeVazezir/0.1.0 Safari/605.1.15"
  },
  {
    key: "safari",
    label: "Safari",
    text: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15"
  },
  {
    key: "chrome",
    label: "Chrome",
    text: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36"
  },
  {
    key: "firefox",
    label: "Firefox",
    text: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10.15; rv:133.0) Gecko/20100101 Firefox/133.0"
  },
  {
    key: "iphone",
    label: "iPhone",
    text: "Mozilla/5.0 (iPhone; CPU iPhone OS 18_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Mobile/15E148 Safari/604.1"
  }
];
var DEFAULT_USER_AGENT = USER_AGENT_PRESETS[0].text;
function presetText(key) {
  return (USER_AGENT_PRESETS.find((p) => p.key === key) || USER_AGENT_PRESETS[0]).text;
}
function userAgentBadge(saved) {
  const active = typeof saved === "string" && saved ? saved : DEFAULT_USER_AGENT;
  const preset = USER_AGENT_PRESETS.find((p) => p.text === active);
  return { label: preset ? preset.key.toUpperCase() : "CUSTOM", title: `User-Agent: ${active}` };
}

// panels/side_menu/user_agent.js
function syncUaBadge(saved = state.browserState?.user_agent) {
  const badge = byId("ua-btn");
  if (!badge) return;
  const look = userAgentBadge(saved);
  setText(badge, look.label);
  if (badge.title !== look.title) badge.title = look.title;
}
var input = () => byId("ua-input");
function showRefusal(text3) {
  const line = byId("ua-error");
  setText(line, text3);
  show(line, text3 !== "");
}
async function openUserAgentDialog() {
  await takeKeyboardForDialog();
  await hideTabView();
  const saved = state.browserState?.user_agent;
  if (input()) input().value = typeof saved === "string" && saved ? saved : DEFAULT_USER_AGENT;
  showRefusal("");
  byId("ua-modal")?.showModal();
}
async function applyUserAgent(text3) {
  let reply;
  try {
    reply = await invoke("set_user_agent", { userAgent: text3 });
  } catch (error) {
    showRefusal(String(error?.message ?? error));
    return;
  }
  showRefusal("");
  applyBrowserState(reply);
  syncUaBadge(state.browserState?.user_agent);
  byId("ua-modal")?.close();
  const tab = getActiveTab();
  if (tab?.isViewingPage && tab.url) {
    const address = tab.url;
    newTabLists.flush();
    await invokeQuietly("close_tab", { tabId: tab.id });
    await hooks.navigate(address);
  }
  setStatus("User-Agent updated");
}
function presetButton(preset) {
  const button2 = el("button", "btn btn-sm", preset.label);
  button2.type = "button";
  button2.dataset.uaPreset = preset.key;
  button2.addEventListener("click", () => {
    if (input()) input().value = presetText(button2.dataset.uaPreset);
  });
  return button2;
}
function wireUserAgent() {
  byId("ua-presets")?.replaceChildren(...USER_AGENT_PRESETS.map(presetButton));
  byId("ua-btn")?.addEventListener("click", () => openUserAgentDialog());
  byId("ua-form")?.addEventListener("submit", (event) => {
    event.preventDefault();
    applyUserAgent(input()?.value ?? "");
  });
  byId("ua-reset-btn")?.addEventListener("click", () => {
    if (input()) input().value = DEFAULT_USER_AGENT;
    applyUserAgent("");
  });
  byId("ua-modal")?.addEventListener("close", () => {
    showTabView();
    giveKeyboardBack();
  });
}

// address_bar/header_state.js
var zoomOf = (tab) => typeof tab?.zoom === "number" && tab.zoom ? tab.zoom : 1;
function zoomBadge(tab) {
  const percent = Math.round(zoomOf(tab) * 100);
  return { text: `${percent}%`, hidden: percent === 100 };
}
function originOf2(address) {
  try {
    const { origin } = new URL(address);
    return origin === "null" ? null : origin;
  } catch {
    return null;
  }
}
function certificateFlagged(tab) {
  if (!tab.certificateFlaggedAt) return false;
  const flagged = originOf2(tab.certificateFlaggedAt);
  return flagged !== null && flagged === originOf2(tab.url);
}
function securityState(tab) {
  if (!tab?.isViewingPage || !tab.url) {
    return { kind: "home", tone: "neutral", title: "Orvi Browser Home" };
  }
  const showsErrorPage = tab.errorPageUrl === tab.url;
  if (tab.url.startsWith("https://") && !showsErrorPage && !certificateFlagged(tab)) {
    return { kind: "lock", tone: "success", title: "Connection is secure (HTTPS)" };
  }
  return { kind: "warning", tone: "warning", title: "Connection is not secure" };
}
function connectionText(tab) {
  const { kind } = securityState(tab);
  if (kind === "home") return "Internal New Tab page";
  if (kind === "lock") return "Connection is secure (HTTPS)";
  return /^https:/i.test(tab.url) ? "Connection is not secure" : "Connection is not secure (HTTP)";
}
function reloadState(tab) {
  return tab?.loading ? { kind: "stop", title: "Stop (Esc)", label: "Stop" } : { kind: "reload", title: "Reload (Ctrl+R)", label: "Reload" };
}
function shieldState(tab, adblockEnabled) {
  return {
    count: String(tab?.blockedCount || 0),
    on: Boolean(adblockEnabled),
    title: adblockEnabled ? "Ad & Tracker Blocker: On" : "Ad & Tracker Blocker: Off"
  };
}
function isBookmarked(tab, bookmarks) {
  if (!tab?.url || !Array.isArray(bookmarks)) return false;
  return bookmarks.some((bookmark) => bookmark?.url === tab.url);
}
var PLACEHOLDER_TITLES = /* @__PURE__ */ new Set(["New Tab", "Private Tab"]);
function titleForOpening(currentTitle, address) {
  if (!PLACEHOLDER_TITLES.has(currentTitle)) return currentTitle;
  try {
    return new URL(address).hostname.replace(/^www\./, "") || address;
  } catch {
    return address;
  }
}

// panels/side_menu/site_popover.js
var popover = () => byId("site-popover");
var selects = () => [...popover()?.querySelectorAll("select[data-perm-kind]") ?? []];
var shownSite = null;
var isSitePopoverOpen = () => isShown(popover());
var describesActiveTab = () => isSitePopoverOpen() && popoverStillDescribes(shownSite, getActiveTab());
function showDecisions(origin) {
  for (const select of selects()) {
    select.value = origin ? storedDecision(state.browserState?.site_permissions, origin, select.dataset.permKind) : "ask";
    select.disabled = origin === null;
  }
}
function openSitePopover() {
  const tab = getActiveTab();
  const site = popoverSiteOf(tab);
  shownSite = site;
  const { origin } = site;
  const label = byId("site-popover-origin");
  if (label) label.textContent = origin ?? "Orvi Browser Home";
  setText(byId("site-popover-status"), connectionText(tab));
  showDecisions(origin);
  const clear = byId("clear-site-data-btn");
  if (clear) clear.disabled = origin === null;
  sayOutcome("", false);
  show(popover(), true);
  syncBoundsNextFrame();
  refreshState().then(() => {
    if (shownSite === site && describesActiveTab()) showDecisions(origin);
  });
}
function closeSitePopover() {
  shownSite = null;
  show(popover(), false);
  syncBoundsNextFrame();
}
function syncSitePopover() {
  if (!isSitePopoverOpen()) return;
  if (popoverStillDescribes(shownSite, getActiveTab())) setText(byId("site-popover-status"), connectionText(getActiveTab()));
  else closeSitePopover();
}
function toggleSitePopover() {
  if (isSitePopoverOpen()) closeSitePopover();
  else openSitePopover();
}
function siteToActOn() {
  if (describesActiveTab()) return shownSite;
  if (isSitePopoverOpen()) closeSitePopover();
  return null;
}
async function choosePermission(select) {
  const site = siteToActOn();
  if (!site?.origin) return;
  try {
    applyBrowserState(
      await invoke("set_site_permission", { origin: site.origin, kind: select.dataset.permKind, decision: select.value })
    );
  } catch {
  }
  if (shownSite === site && describesActiveTab()) showDecisions(site.origin);
}
function sayOutcome(text3, failed) {
  const line = byId("site-popover-cleared");
  setText(line, text3);
  line?.classList.toggle("text-success", !failed);
  line?.classList.toggle("text-error", failed);
  show(line, text3 !== "");
}
async function clearSiteData() {
  const site = siteToActOn();
  if (!site?.origin) return;
  const { origin } = site;
  const button2 = byId("clear-site-data-btn");
  if (button2) button2.disabled = true;
  let text3 = `Cleared site data for ${origin}`;
  let failed = false;
  try {
    await invoke("clear_site_data", { origin });
  } catch (error) {
    text3 = `Clearing site data for ${origin} failed: ${String(error?.message ?? error)}`;
    failed = true;
  }
  if (button2) button2.disabled = !shownSite?.origin;
  if (shownSite === site && describesActiveTab()) sayOutcome(text3, failed);
  setStatus(text3);
}
function wireSitePopover() {
  byId("security-btn")?.addEventListener("click", () => toggleSitePopover());
  for (const select of selects()) {
    select.addEventListener("change", () => choosePermission(select));
  }
  byId("clear-site-data-btn")?.addEventListener("click", () => clearSiteData());
}

// panels/highlights/highlight_rules.js
var ORVI_HIGHLIGHT_COLORS = [
  { id: "yellow", label: "Yellow", swatch: "#fef08a" },
  { id: "green", label: "Green", swatch: "#bbf7d0" },
  { id: "blue", label: "Blue", swatch: "#bae6fd" },
  { id: "pink", label: "Pink", swatch: "#fbcfe8" },
  { id: "orange", label: "Orange", swatch: "#fed7aa" },
  { id: "purple", label: "Purple", swatch: "#e9d5ff" }
];
var SUMMARY_STYLES = [
  { value: "concise", label: "Concise" },
  { value: "bullet_points", label: "Bullets" },
  { value: "detailed", label: "Detailed" },
  { value: "study_notes", label: "Study Notes" }
];
var QUOTE_LIMIT = 130;
var QUOTE_KEPT = 127;
function swatchOf(colorId) {
  return (ORVI_HIGHLIGHT_COLORS.find((c) => c.id === colorId) || ORVI_HIGHLIGHT_COLORS[0]).swatch;
}
function cardQuote(quote) {
  const text3 = typeof quote === "string" ? quote : "";
  return text3.length <= QUOTE_LIMIT ? text3 : `${text3.slice(0, QUOTE_KEPT)}…`;
}
function subtitleText(status, sessionName) {
  const fromStatus = status?.user?.username;
  const name = typeof fromStatus === "string" && fromStatus || sessionName || "Signed in";
  const groups = Array.isArray(status?.groups) ? status.groups.filter((g) => typeof g === "string") : [];
  return groups.length ? `${name} (${groups.join(", ")})` : name;
}
var permitted = (status) => status?.allowed !== false;
function isWebAddress(address) {
  return typeof address === "string" && /^https?:/i.test(address);
}
function pageHighlightsAddress(tab) {
  if (!tab || tab.isPrivate || !isWebAddress(tab.url)) return null;
  return tab.url;
}
function badgeCount(tab, signedIn) {
  if (pageHighlightsAddress(tab) === null || !signedIn) return 0;
  return typeof tab.highlightCount === "number" ? tab.highlightCount : 0;
}
function summaryText(answer) {
  const text3 = answer?.summary?.summary_markdown;
  return typeof text3 === "string" && text3 ? text3 : null;
}

// panels/library/library_rules.js
var LIBRARY_LISTS = ["history", "downloads", "bookmarks", "highlights"];
var NEW_TAB_BOOKMARKS = 8;
var NEW_TAB_HISTORY = 6;
var EMPTY_TEXTS = {
  history: "No history items",
  downloads: "No downloads yet",
  bookmarks: "No bookmarks saved",
  highlights: "No highlights saved (select text or press Ctrl+Shift+H)"
};
var text2 = (v) => typeof v === "string" ? v : "";
var listOf = (v) => Array.isArray(v) ? v : [];
function highlightFields(record) {
  return {
    quote: text2(record?.quote_text) || text2(record?.text),
    note: text2(record?.note),
    title: text2(record?.page_title) || text2(record?.title),
    url: text2(record?.page_url) || text2(record?.url)
  };
}
function fieldsOf(list2, item) {
  if (list2 === "history") return [text2(item)];
  if (list2 === "downloads") return [text2(item?.filename), text2(item?.url)];
  if (list2 === "bookmarks") return [text2(item?.title), text2(item?.url)];
  const h = highlightFields(item);
  return [h.quote, h.note, h.title, h.url];
}
var filterQuery = (filter) => text2(filter).trim().toLowerCase();
var searchTexts = (list2, item) => fieldsOf(list2, item).map((f) => f.toLowerCase());
var matchesQuery = (texts, query) => !query || texts.some((t) => t.includes(query));
function matchingEntries(entries, filter) {
  const query = filterQuery(filter);
  return entries.filter((entry) => matchesQuery(entry.texts, query));
}
function highlightsOf(answer) {
  if (Array.isArray(answer)) return answer;
  if (answer && typeof answer === "object" && Array.isArray(answer.highlights)) return answer.highlights;
  return [];
}
var CHIP_LABEL_MOST = 28;
var characters = new Intl.Segmenter("en", { granularity: "grapheme" });
function middleEllipsis(label, most) {
  const parts = Array.from(characters.segment(label), (part) => part.segment);
  if (parts.length <= most) return label;
  const kept = Math.max(0, most - 1);
  const head = Math.ceil(kept / 2);
  const start2 = parts.slice(0, head).join("").trimEnd();
  const end = parts.slice(parts.length - (kept - head)).join("").trimStart();
  return `${start2}…${end}`;
}
var chipLabel = (label) => middleEllipsis(label, CHIP_LABEL_MOST);
var bookmarkBarText = (b) => `★ ${chipLabel(text2(b?.title) || text2(b?.url))}`;
var bookmarkChipText = (b) => `★ ${chipLabel(text2(b?.title))}`;
function historyChipText(address) {
  try {
    const host = new URL(address).hostname;
    if (!host) return chipLabel(text2(address));
    return chipLabel(host.startsWith("www.") ? host.slice(4) : host);
  } catch {
    return chipLabel(text2(address));
  }
}
function downloadTitle(d) {
  return `${text2(d?.filename)} (${text2(d?.status)})`;
}
var downloadSecondLine = (d) => text2(d?.path) || text2(d?.url);

// panels/library/bookmarks.js
var GOOGLE_HOME = "https://www.google.com";
var listOf2 = (v) => Array.isArray(v) ? v : [];
function chip2(className, text3, address) {
  const node = el("button", className, text3);
  node.type = "button";
  node.title = typeof address === "string" ? address : "";
  node.addEventListener("click", () => {
    if (typeof address === "string" && address) hooks.navigate(address);
  });
  return node;
}
function renderBookmarksBar(bookmarks = state.browserState?.bookmarks) {
  const list2 = listOf2(bookmarks);
  replaceChildrenFrom(
    byId("bookmarks-bar"),
    list2,
    () => list2.map((b) => chip2("btn btn-ghost btn-xs font-normal shrink-0 max-w-48 truncate", bookmarkBarText(b), b?.url))
  );
}
function drawChips(list2, id, items, most, chipOf) {
  newTabLists.draw(list2, () => {
    const chips = byId(id);
    show(chips, items.length > 0);
    const shown = items.slice(0, most);
    replaceChildrenFrom(chips, shown, () => shown.map(chipOf));
  });
}
function renderBookmarks(bookmarks = state.browserState?.bookmarks) {
  hooks.syncBookmarkStar();
  const list2 = listOf2(bookmarks);
  renderBookmarksBar(list2);
  drawChips(
    "bookmarks",
    "bookmarks-list",
    list2,
    NEW_TAB_BOOKMARKS,
    (b) => chip2("btn btn-sm font-normal max-w-56 truncate", bookmarkChipText(b), b?.url)
  );
}
function renderHistory(history = state.browserState?.history) {
  const list2 = listOf2(history).filter((a) => typeof a === "string");
  drawChips(
    "history",
    "recent-history",
    list2,
    NEW_TAB_HISTORY,
    (address) => chip2("btn btn-sm btn-ghost font-normal max-w-56 truncate", historyChipText(address), address)
  );
}
function setBookmarksBarVisible(visible, store = true) {
  const changed = state.bookmarksBarVisible !== Boolean(visible);
  state.bookmarksBarVisible = Boolean(visible);
  show(byId("bookmarks-bar"), state.bookmarksBarVisible);
  if (changed) syncBoundsNextFrame();
  if (store) invokeQuietly("set_bookmarks_bar", { visible: state.bookmarksBarVisible });
}
function wireNewTabPage() {
  byId("home-search-form")?.addEventListener("submit", (event) => {
    event.preventDefault();
    hooks.navigate(byId("home-search-input")?.value ?? "");
  });
  const quickLinks = { cloud: CLOUD_BASE_URL, google: GOOGLE_HOME };
  for (const link of document.querySelectorAll("[data-quick-url]")) {
    link.addEventListener("click", () => hooks.navigate(quickLinks[link.dataset.quickUrl] ?? ""));
  }
}

// panels/kept_rows.js
function keptRows(buildRow, textsOf) {
  let source = null;
  let entries = [];
  return (items) => {
    if (items === source) return entries;
    const spare = /* @__PURE__ */ new Map();
    for (const entry of entries) {
      const same = spare.get(entry.key);
      if (same) same.push(entry);
      else spare.set(entry.key, [entry]);
    }
    entries = items.map((item) => {
      const key = JSON.stringify(item) ?? "";
      return spare.get(key)?.shift() ?? { key, texts: textsOf(item), row: buildRow(item) };
    });
    source = items;
    return entries;
  };
}
var FIRST_ROWS = 40;
var ROWS_PER_FRAME = 200;
var pending = /* @__PURE__ */ new WeakMap();
function showRows(container, rows) {
  cancelAnimationFrame(pending.get(container) ?? 0);
  pending.delete(container);
  const wanted = new Set(rows);
  for (let child = container.firstChild; child; ) {
    const next = child.nextSibling;
    if (!wanted.has(child)) child.remove();
    child = next;
  }
  let index = 0;
  let at = container.firstChild;
  const placeRows = (budget) => {
    if (at && at.parentNode !== container) {
      showRows(container, rows);
      return;
    }
    for (; index < rows.length; index++) {
      const row2 = rows[index];
      if (row2 === at) {
        at = at.nextSibling;
        continue;
      }
      if (budget-- === 0) {
        pending.set(container, requestAnimationFrame(() => placeRows(ROWS_PER_FRAME)));
        return;
      }
      container.insertBefore(row2, at);
    }
    pending.delete(container);
  };
  placeRows(FIRST_ROWS);
}

// panels/library/library.js
var dialog = () => byId("library-modal");
var isOpen = () => Boolean(dialog()?.open);
var filterTexts = /* @__PURE__ */ new Map();
var filterField = () => byId("library-filter");
function closeAndOpen(address) {
  dialog()?.close();
  if (address) hooks.navigate(address);
}
function button(className, text3, onClick) {
  const node = el("button", className, text3);
  node.type = "button";
  node.addEventListener("click", onClick);
  return node;
}
function historyRow(address) {
  return button("btn btn-ghost btn-sm justify-start w-full truncate font-normal", address, () => closeAndOpen(address));
}
function downloadRow(record) {
  const row2 = el("div", "flex items-center gap-2 py-1");
  const text3 = el("div", "flex-1 min-w-0");
  text3.append(el("div", "truncate font-medium", downloadTitle(record)), el("div", "truncate text-xs opacity-70", downloadSecondLine(record)));
  row2.append(text3);
  const path = typeof record?.path === "string" ? record.path : "";
  if (path) {
    row2.append(
      button("btn btn-xs", "Open", () => invokeQuietly("open_download", { path })),
      button("btn btn-xs", "Show in Folder", () => invokeQuietly("reveal_download", { path }))
    );
  }
  return row2;
}
async function removeBookmark(bookmark) {
  let reply;
  try {
    reply = await invoke("toggle_bookmark", { title: bookmark.title ?? "", url: bookmark.url ?? "" });
  } catch {
    return;
  }
  applyBrowserState(reply);
  renderBookmarks();
  renderLibraryList();
}
function bookmarkRow(bookmark) {
  const row2 = el("div", "flex items-center gap-2");
  const open = button(
    "btn btn-ghost btn-sm flex-1 min-w-0 justify-start truncate font-normal",
    `★ ${bookmark?.title ?? ""} — ${bookmark?.url ?? ""}`,
    () => closeAndOpen(bookmark?.url)
  );
  row2.append(open, button("btn btn-ghost btn-xs", "Remove", () => removeBookmark(bookmark)));
  return row2;
}
async function deleteHighlight(id) {
  try {
    await invoke("delete_highlight", { id: Number(id) });
    await loadHighlights();
    hooks.updateHighlightsBadge();
    await invokeQuietly("sync_active_highlights");
  } catch {
  }
}
function highlightRow(record) {
  const h = highlightFields(record);
  const row2 = el("div", "flex items-start gap-2 py-1");
  const dot = el("span", "mt-1.5 inline-block size-2.5 shrink-0 rounded-full");
  dot.style.backgroundColor = swatchOf(record?.color);
  const body = el("div", "flex-1 min-w-0");
  body.append(el("div", "italic", `“${h.quote}”`));
  if (h.note) body.append(el("div", "text-sm opacity-80", h.note));
  body.append(button("link link-hover text-xs opacity-70 truncate block max-w-full text-left", `${h.title || h.url} — ${h.url}`, () => closeAndOpen(h.url)));
  row2.append(dot, body);
  if (record?.id !== void 0 && record?.id !== null) {
    const remove = button("btn btn-ghost btn-xs btn-square", "✕", () => deleteHighlight(record.id));
    remove.title = "Delete highlight";
    row2.append(remove);
  }
  return row2;
}
var ROWS = { history: historyRow, downloads: downloadRow, bookmarks: bookmarkRow, highlights: highlightRow };
var keptLists = Object.fromEntries(
  LIBRARY_LISTS.map((list2) => [list2, keptRows(ROWS[list2], (item) => searchTexts(list2, item))])
);
var emptyLines = {};
var emptyLine = (list2) => emptyLines[list2] ??= el("div", "py-6 text-center text-sm opacity-60", EMPTY_TEXTS[list2]);
function sourceOf(list2) {
  if (list2 === "highlights") return state.highlightsCache;
  return state.browserState?.[list2];
}
function renderLibraryList() {
  const list2 = state.activeLibraryTab;
  for (const tabButton of dialog()?.querySelectorAll("[data-lib-tab]") ?? []) {
    const active = tabButton.dataset.libTab === list2;
    tabButton.classList.toggle("btn-primary", active);
    tabButton.classList.toggle("btn-ghost", !active);
  }
  show(byId("library-clear-history"), list2 === "history");
  show(byId("library-clear-downloads"), list2 === "downloads");
  const container = byId("library-list");
  if (!container) return;
  const entries = keptLists[list2](listOf(sourceOf(list2)));
  const rows = matchingEntries(entries, filterField()?.value).map((entry) => entry.row);
  showRows(container, rows.length ? rows : [emptyLine(list2)]);
}
function renderLibraryIfOpen() {
  if (isOpen()) renderLibraryList();
}
async function loadHighlights() {
  try {
    state.highlightsCache = highlightsOf(await invoke("list_highlights", { url: null }));
  } catch {
    state.highlightsCache = [];
  }
  if (isOpen() && state.activeLibraryTab === "highlights") renderLibraryList();
}
async function reloadShownHighlights() {
  if (isOpen() && state.activeLibraryTab === "highlights") await loadHighlights();
}
function showList(list2) {
  state.activeLibraryTab = list2;
  const field = filterField();
  if (field) field.value = filterTexts.get(list2) ?? "";
}
async function openLibrary(list2 = "history") {
  if (!isOpen()) filterTexts.clear();
  showList(LIBRARY_LISTS.includes(list2) ? list2 : "history");
  refreshState();
  if (state.activeLibraryTab === "highlights") await loadHighlights();
  renderLibraryList();
  if (!isOpen()) dialog()?.showModal();
  syncWebviewVisibility();
  filterField()?.focus();
}
async function clearList(command) {
  let reply;
  try {
    reply = await invoke(command);
  } catch {
    return;
  }
  applyBrowserState(reply);
  if (command === "clear_history") renderHistory();
  renderLibraryList();
}
function wireLibrary() {
  byId("library-btn")?.addEventListener("click", () => openLibrary("history"));
  for (const tabButton of dialog()?.querySelectorAll("[data-lib-tab]") ?? []) {
    tabButton.addEventListener("click", async () => {
      showList(tabButton.dataset.libTab);
      if (state.activeLibraryTab === "highlights") await loadHighlights();
      renderLibraryList();
    });
  }
  filterField()?.addEventListener("input", () => {
    filterTexts.set(state.activeLibraryTab, filterField().value);
    renderLibraryList();
  });
  byId("library-clear-history")?.addEventListener("click", () => clearList("clear_history"));
  byId("library-clear-downloads")?.addEventListener("click", () => clearList("clear_downloads"));
  dialog()?.addEventListener("close", () => {
    syncWebviewVisibility();
    giveKeyboardBack();
  });
}

// panels/library/clear_data.js
var dialog2 = () => byId("clear-data-modal");
async function clearBrowsingData() {
  try {
    await invoke("clear_browsing_data");
  } catch (error) {
    setStatus(`Clear failed: ${String(error?.message ?? error)}`);
    return;
  }
  for (const tab of state.tabs) {
    tab.isViewingPage = false;
    tab.url = "";
    tab.title = tab.isPrivate ? "Private Tab" : "New Tab";
  }
  syncNewTabPage();
  hooks.setAddressText("");
  hooks.syncClearButton();
  hooks.syncBookmarkStar();
  renderTabs();
  refreshState();
  setStatus("Cookies, cache, and history cleared");
  focusHomeSearch();
}
async function askToClearBrowsingData() {
  if (dialog2()?.open) return;
  await takeKeyboardForDialog();
  dialog2()?.showModal();
  byId("clear-data-cancel")?.focus();
}
function wireClearData() {
  byId("clear-data-btn")?.addEventListener("click", () => askToClearBrowsingData());
  byId("clear-data-confirm")?.addEventListener("click", async () => {
    dialog2()?.close();
    await clearBrowsingData();
  });
  byId("clear-data-cancel")?.addEventListener("click", () => dialog2()?.close());
  dialog2()?.addEventListener("close", () => giveKeyboardBack());
}

// panels/account/auth_rules.js
var POLL_INTERVAL_MS = 1500;
function signedInName(session) {
  const user = session && typeof session === "object" ? session.user : null;
  const username = user && typeof user.username === "string" ? user.username : "";
  if (!username) return null;
  return typeof user.display_name === "string" && user.display_name ? user.display_name : username;
}
function accountButton(session, serviceHost) {
  const name = signedInName(session);
  if (name === null) return { label: "Sign in", title: "Sign in with Nimbrel", signedIn: false };
  return { label: name, title: `Signed in as ${name} (${serviceHost})`, signedIn: true };
}
function browserAuthUrl(loginUrl) {
  const base = typeof loginUrl === "string" ? loginUrl : "";
  return `${base}${base.includes("?") ? "&" : "?"}browser_auth=1`;
}
function pollOutcome(answer) {
  const status = answer && typeof answer === "object" ? answer.status : void 0;
  if (status === "authenticated" && answer.session && typeof answer.session === "object") {
    return { kind: "signed-in", session: answer.session };
  }
  if (status === "expired" || status === "rejected") {
    const error = typeof answer.error === "string" && answer.error ? answer.error : null;
    return { kind: "ended", message: error || `Session ${status}. Close and try again.` };
  }
  return { kind: "wait" };
}
function startPolling({ clock, poll, isLive, on }) {
  let timer = null;
  let decided = false;
  const stop = () => {
    if (timer !== null) clock.clearInterval(timer);
    timer = null;
  };
  timer = clock.setInterval(() => {
    if (!isLive()) {
      stop();
      return;
    }
    Promise.resolve().then(poll).then(
      (answer) => {
        if (decided) return;
        const outcome = pollOutcome(answer);
        if (outcome.kind !== "wait") {
          decided = true;
          stop();
        }
        on(outcome);
      },
      (error) => {
        if (!decided) on({ kind: "error", error: String(error?.message ?? error) });
      }
    );
  }, POLL_INTERVAL_MS);
  return { stop, get running() {
    return timer !== null;
  } };
}

// panels/account/qr_image.js
var lastUrl = null;
function showQrImage(container, svg) {
  if (!container) return;
  if (lastUrl) URL.revokeObjectURL(lastUrl);
  lastUrl = null;
  const image = document.createElement("img");
  image.alt = "QR code";
  image.className = "size-full object-contain";
  if (typeof svg === "string" && svg) {
    lastUrl = URL.createObjectURL(new Blob([svg], { type: "image/svg+xml" }));
    image.src = lastUrl;
  }
  container.replaceChildren(image);
}

// panels/account/account.js
var dialog3 = () => byId("auth-modal");
var dialogStatus = (text3) => {
  const line = byId("auth-modal-status");
  if (line) line.textContent = text3;
};
var browserButton = () => byId("auth-browser-btn");
var poller = null;
function isSignedIn() {
  return signedInName(state.currentAuthSession) !== null;
}
function renderAuthState(session) {
  state.currentAuthSession = signedInName(session) !== null ? session : null;
  const theme = session && typeof session === "object" ? session.theme : null;
  if (typeof theme === "string" && theme) {
    hooks.applyTheme(theme);
    invokeQuietly("set_theme", { theme });
  }
  const look = accountButton(session, CLOUD_HOST);
  const label = byId("auth-btn-label");
  if (label) label.textContent = look.label;
  const button2 = byId("auth-btn");
  if (button2) button2.title = look.title;
  show(byId("auth-logout-btn"), look.signedIn);
  hooks.updateHighlightsBadge();
  invokeQuietly("sync_active_highlights");
}
function syncServerThemeAndBg() {
  invoke("sync_server_theme").then(
    (theme) => {
      if (typeof theme !== "string" || !theme) return;
      hooks.applyTheme(theme);
      invokeQuietly("set_theme", { theme });
    },
    () => {
    }
  );
  invoke("sync_server_background").then(
    (background) => {
      if (!background || typeof background !== "object") return;
      hooks.applyBackground(background);
      invokeQuietly("set_background", { background });
    },
    () => {
    }
  );
}
function stopPolling() {
  poller?.stop();
  poller = null;
  state.pollTimer = null;
}
function showQrMessage(text3, isError) {
  const box = byId("auth-qr-container");
  if (!box) return;
  box.replaceChildren(el("span", isError ? "text-error text-sm" : "loading loading-spinner", text3));
}
function onSignedIn(session) {
  stopPolling();
  renderAuthState(session);
  syncServerThemeAndBg();
  dialog3()?.close();
  const username = session?.user?.username ?? "";
  setStatus(`Signed in as ${username} via ${CLOUD_HOST}`);
  invokeQuietly("show_notification", { title: "Orvi Browser", body: `Signed in as ${username}` });
}
function onPollOutcome(outcome) {
  if (outcome.kind === "signed-in") onSignedIn(outcome.session);
  else if (outcome.kind === "ended") {
    stopPolling();
    if (browserButton()) browserButton().disabled = true;
    dialogStatus(outcome.message);
  } else if (outcome.kind === "error") dialogStatus(`Polling error: ${outcome.error}`);
}
var opening = false;
function isSignInOpen() {
  return opening || Boolean(dialog3()?.open);
}
async function startAuthFlow() {
  stopPolling();
  state.activeAuthSession = null;
  const pin = byId("auth-pin");
  if (pin) pin.textContent = "----";
  if (browserButton()) browserButton().disabled = true;
  dialogStatus(`Connecting to ${CLOUD_HOST}…`);
  showQrMessage("");
  opening = true;
  try {
    await takeKeyboardForDialog();
    await hideTabView();
    if (!dialog3()?.open) dialog3()?.showModal();
  } finally {
    opening = false;
  }
  let session;
  try {
    session = await invoke("start_qr_auth");
  } catch (error) {
    showQrMessage("Connection failed", true);
    dialogStatus(String(error?.message ?? error));
    return;
  }
  state.activeAuthSession = session;
  if (pin) pin.textContent = typeof session?.code === "string" && session.code ? session.code : "----";
  showQrImage(byId("auth-qr-container"), session?.qr_svg);
  if (browserButton()) browserButton().disabled = false;
  dialogStatus("Waiting for confirmation…");
  poller = startPolling({
    clock: window,
    poll: () => invoke("poll_qr_auth", { token: session?.token ?? "" }),
    isLive: () => state.activeAuthSession === session && Boolean(dialog3()?.open),
    on: onPollOutcome
  });
  state.pollTimer = poller;
}
async function openInSystemBrowser() {
  const session = state.activeAuthSession;
  if (!session) return;
  try {
    await invoke("open_auth_in_browser", { url: browserAuthUrl(session.login_url) });
    dialogStatus("Browser opened. Confirm login to continue…");
  } catch (error) {
    dialogStatus(String(error?.message ?? error));
  }
}
async function onAccountButton() {
  let session;
  try {
    session = await invoke("get_auth_session");
  } catch {
    return;
  }
  if (signedInName(session) !== null) hooks.navigate(CLOUD_BASE_URL);
  else startAuthFlow();
}
async function signOut() {
  try {
    await invoke("logout_auth");
  } catch {
    return;
  }
  renderAuthState(null);
  setStatus(`Signed out of ${CLOUD_HOST}`);
}
function wireAccount() {
  const host = byId("auth-service-host");
  if (host) host.textContent = CLOUD_HOST;
  byId("auth-btn")?.addEventListener("click", () => onAccountButton());
  byId("auth-logout-btn")?.addEventListener("click", () => signOut());
  browserButton()?.addEventListener("click", () => openInSystemBrowser());
  byId("auth-direct-btn")?.addEventListener("click", () => {
    stopPolling();
    dialog3()?.close();
    hooks.navigate(`${CLOUD_BASE_URL}/login`);
  });
  dialog3()?.addEventListener("close", () => {
    stopPolling();
    showTabView();
    giveKeyboardBack();
  });
}

// panels/highlights/highlights.js
var dialog4 = () => byId("highlights-modal");
var errorText = (error) => String(error?.message ?? error);
var setText2 = (id, text3) => {
  const node = byId(id);
  if (node) node.textContent = text3;
};
var statusLine = (text3) => setText2("hl-status-msg", text3);
function setHighlightsBadgeCount(count) {
  const badge = byId("highlights-badge");
  if (!badge) return;
  badge.textContent = count > 0 ? String(count) : "";
  show(badge, count > 0);
}
function updateHighlightsBadge() {
  setHighlightsBadgeCount(badgeCount(getActiveTab(), isSignedIn()));
}
function onHighlightCount({ tabId, count }) {
  const tab = findTab(tabId);
  if (!tab || typeof count !== "number") return;
  tab.highlightCount = count;
  if (tab.id === state.activeTabId) updateHighlightsBadge();
}
function renderHighlightColorPicker(selected) {
  const picker = byId("hl-color-picker");
  if (!picker) return;
  picker.replaceChildren(
    ...ORVI_HIGHLIGHT_COLORS.map((color) => {
      const dot = el("button", "size-6 rounded-full border border-base-300");
      dot.type = "button";
      dot.title = color.label;
      dot.dataset.color = color.id;
      dot.style.backgroundColor = color.swatch;
      if (color.id === selected) dot.classList.add("ring-2", "ring-primary", "ring-offset-1");
      dot.addEventListener("click", () => chooseColor(color));
      return dot;
    })
  );
}
async function setConfig(change) {
  const args = { enabled: null, defaultColor: null, autoSummarize: null, ...change };
  applyBrowserState(await invoke("set_highlight_config", args));
}
async function chooseColor(color) {
  try {
    await setConfig({ defaultColor: color.id });
  } catch (error) {
    statusLine(errorText(error));
    return;
  }
  renderHighlightColorPicker(color.id);
  statusLine(`Default color: ${color.label}`);
}
var BANNER_CLASSES = {
  warning: "alert alert-warning alert-soft text-sm",
  success: "alert alert-success alert-soft text-sm",
  error: "alert alert-error alert-soft text-sm"
};
function banner(style, text3, action) {
  const node = byId("hl-auth-banner");
  if (!node) return;
  node.className = BANNER_CLASSES[style];
  node.replaceChildren(el("span", "", text3));
  if (action) node.append(action);
  show(node, true);
}
async function deleteCard(id) {
  try {
    await invoke("delete_highlight", { id: Number(id) });
  } catch (error) {
    statusLine(errorText(error));
    return;
  }
  await loadActivePageHighlights();
  await invokeQuietly("sync_active_highlights");
  statusLine("Highlight deleted.");
}
function card(record) {
  const item = el("div", "flex items-start gap-2");
  const body = el("div", "flex-1 min-w-0");
  const quote = el("button", "w-full rounded-field px-2 py-1 text-left text-sm text-neutral-900", cardQuote(record?.quote_text));
  quote.type = "button";
  quote.title = "Jump to highlight on page";
  quote.style.backgroundColor = swatchOf(record?.color);
  quote.addEventListener("click", () => {
    dialog4()?.close();
    invokeQuietly("scroll_to_highlight", { id: Number(record?.id) });
  });
  body.append(quote);
  if (typeof record?.note === "string" && record.note) body.append(el("div", "mt-1 text-xs italic opacity-80", record.note));
  const remove = el("button", "btn btn-ghost btn-xs btn-square", "✕");
  remove.type = "button";
  remove.title = "Delete highlight";
  remove.addEventListener("click", () => deleteCard(record?.id));
  item.append(body, remove);
  return item;
}
function renderActivePageHighlights(list2) {
  setText2("hl-page-count", String(list2.length));
  setHighlightsBadgeCount(list2.length);
  const container = byId("hl-page-list");
  if (!container) return;
  if (list2.length === 0) {
    showRows(container, [el("div", "text-sm opacity-60", "No highlights on this page yet. Select text on the page or press Ctrl+Shift+H.")]);
    return;
  }
  showRows(container, list2.map(card));
}
async function loadActivePageHighlights() {
  const address = pageHighlightsAddress(getActiveTab());
  const section = byId("hl-page-section");
  if (address === null) {
    show(section, false);
    return;
  }
  show(section, true);
  try {
    renderActivePageHighlights(highlightsOf(await invoke("list_highlights", { url: address })));
  } catch (error) {
    const container = byId("hl-page-list");
    if (container) showRows(container, [el("div", "text-sm text-error", errorText(error))]);
  }
}
async function lookUpSession() {
  let session = null;
  try {
    session = await invoke("get_auth_session");
  } catch {
    session = null;
  }
  if (session === null || session === void 0) {
    try {
      session = await invoke("sync_webview_auth");
    } catch {
      session = null;
    }
  }
  if (signedInName(session) !== null) renderAuthState(session);
}
async function refreshHighlightsModal() {
  await refreshState();
  const s = state.browserState ?? {};
  const enabled = byId("hl-enabled-toggle");
  if (enabled) enabled.checked = s.highlight_enabled !== false;
  const autoSum = byId("hl-auto-sum-toggle");
  if (autoSum) autoSum.checked = s.highlight_auto_summarize === true;
  renderHighlightColorPicker(s.highlight_default_color || "yellow");
  statusLine("");
  if (!isSignedIn()) await lookUpSession();
  if (!isSignedIn()) {
    setText2("hl-user-subtitle", "Not signed in");
    show(byId("hl-page-section"), false);
    const signIn = el("button", "btn btn-sm btn-primary", "Sign in with Nimbrel");
    signIn.type = "button";
    signIn.addEventListener("click", () => {
      dialog4()?.close();
      startAuthFlow();
    });
    banner("warning", "Sign in to Nimbrel to sync highlights and AI summaries.", signIn);
    return;
  }
  const sessionName = state.currentAuthSession?.user?.username || null;
  let status;
  try {
    status = await invoke("highlights_status");
  } catch (error) {
    setText2("hl-user-subtitle", sessionName || "Signed in");
    banner("error", errorText(error));
    show(byId("hl-page-section"), false);
    return;
  }
  setText2("hl-user-subtitle", subtitleText(status, sessionName));
  if (!permitted(status)) {
    show(byId("hl-page-section"), false);
    banner("error", "No group permission for OrviHighlights. An administrator must enable highlights for your group in /admin#apps.");
    return;
  }
  banner("success", "Connected to OrviCloud & group permission active.");
  await loadActivePageHighlights();
}
async function openHighlightsModal() {
  await takeKeyboardForDialog();
  if (!dialog4()?.open) dialog4()?.showModal();
  syncWebviewVisibility();
  await refreshHighlightsModal();
}
async function summarize() {
  const tab = getActiveTab();
  const address = tab?.url;
  if (!address || tab.isPrivate) return;
  const button2 = byId("hl-summarize-btn");
  if (button2) button2.disabled = true;
  statusLine("Generating summary…");
  try {
    const answer = await invoke("summarize_page_highlights", {
      url: address,
      style: byId("hl-sum-style")?.value || "concise",
      language: "en"
    });
    const text3 = summaryText(answer);
    if (text3 === null) statusLine("No summary returned.");
    else {
      const box = byId("hl-summary-box");
      if (box) box.textContent = text3;
      show(box, true);
      statusLine("Summary saved in OrviCloud.");
    }
  } catch (error) {
    statusLine(errorText(error));
  }
  if (button2) button2.disabled = false;
}
async function toggleSetting(change, message) {
  try {
    await setConfig(change);
  } catch (error) {
    statusLine(errorText(error));
    return;
  }
  if (message) statusLine(message);
}
async function onSelection(payload) {
  const text3 = typeof payload.text === "string" ? payload.text.trim() : "";
  if (!text3) return;
  const tab = getActiveTab();
  const url = typeof payload.url === "string" && payload.url || tab?.url || "";
  const title = typeof payload.title === "string" && payload.title || tab?.title || url;
  try {
    await invoke("create_highlight", { url, title, text: text3 });
  } catch {
    return;
  }
  setStatus("Saved highlight");
  reloadShownHighlights();
}
function wireHighlights() {
  byId("hl-sum-style")?.replaceChildren(...SUMMARY_STYLES.map((s) => new Option(s.label, s.value)));
  byId("highlights-btn")?.addEventListener("click", () => openHighlightsModal());
  byId("hl-open-cloud-btn")?.addEventListener("click", () => {
    dialog4()?.close();
    createNewTab(false, `${CLOUD_BASE_URL}/highlights`);
  });
  byId("hl-summarize-btn")?.addEventListener("click", () => summarize());
  byId("hl-enabled-toggle")?.addEventListener("change", (event) => {
    const on = event.target.checked;
    toggleSetting({ enabled: on }, on ? "Floating highlighter enabled." : "Floating highlighter disabled.");
  });
  byId("hl-auto-sum-toggle")?.addEventListener("change", (event) => toggleSetting({ autoSummarize: event.target.checked }, null));
  dialog4()?.addEventListener("close", () => {
    syncWebviewVisibility();
    giveKeyboardBack();
  });
  listen("highlights-updated", () => {
    reloadShownHighlights();
    if (dialog4()?.open) loadActivePageHighlights();
  });
  listen("browser-highlight-count", (payload) => onHighlightCount(payload ?? {}));
  listen("browser-highlight-selection", (payload) => onSelection(payload));
}

// panels/wire.js
function providePanels() {
  provide({
    renderSiteCachePanel: () => renderCssCache(),
    updateUserAgentBadge: () => syncUaBadge(),
    closeSitePopover,
    isSitePopoverOpen,
    syncSitePopover,
    renderBookmarks: () => renderBookmarks(),
    renderRecentHistory: () => renderHistory(),
    setBookmarksBarVisible,
    renderLibraryIfOpen,
    openLibrary,
    renderAuthState,
    startAuthFlow,
    isSignInOpen,
    updateHighlightsBadge,
    openUserAgentDialog,
    cacheSite: cacheActiveSite,
    removeSiteCache: removeActiveSiteCache
  });
}
function wirePanels() {
  wireSiteCache();
  wireUserAgent();
  wireSitePopover();
  wireLibrary();
  wireNewTabPage();
  wireClearData();
  wireAccount();
  wireHighlights();
}

// themes/theme_values.js
var THEME_OPTIONS = Object.freeze([
  ["light", "Light"],
  ["dark", "Dark"],
  ["material-light", "Material Light"],
  ["material-dark", "Material Dark"],
  ["dracula", "Dracula"],
  ["nord", "Nord"],
  ["sunset", "Sunset"],
  ["synthwave", "Synthwave"]
]);
var THEME_STORAGE_KEY = "orvi_theme";
var DEFAULT_BLUR_PX = 8;
var DEFAULT_OPACITY = 0.35;
var MIN_OPACITY = 0.05;
var isFiniteNumber = (value) => typeof value === "number" && Number.isFinite(value);
function cssUrl(address) {
  const escaped = String(address).replace(
    /[\\"\u0000-\u001f\u007f]/g,
    (ch) => ch === "\\" || ch === '"' ? `\\${ch}` : `\\${ch.charCodeAt(0).toString(16)} `
  );
  return `url("${escaped}")`;
}
function backgroundBlur(blur) {
  return `blur(${isFiniteNumber(blur) ? Math.max(0, blur) : DEFAULT_BLUR_PX}px)`;
}
function backgroundOpacity(opacity) {
  if (!isFiniteNumber(opacity)) return DEFAULT_OPACITY;
  return Math.min(1, Math.max(MIN_OPACITY, opacity / 100));
}
function backgroundLayer(bg) {
  if (!bg || typeof bg !== "object" || !bg.enabled || typeof bg.custom_url !== "string" || !bg.custom_url) {
    return null;
  }
  return {
    backgroundImage: cssUrl(bg.custom_url),
    filter: backgroundBlur(bg.blur),
    opacity: String(backgroundOpacity(bg.opacity))
  };
}

// themes/themes.js
function storage() {
  try {
    return globalThis.localStorage;
  } catch {
    return void 0;
  }
}
function storedTheme() {
  try {
    return storage()?.getItem(THEME_STORAGE_KEY) || "";
  } catch {
    return "";
  }
}
var appliedTheme = null;
var appliedBackground;
function applyTheme(theme) {
  if (typeof theme !== "string" || !theme || theme === appliedTheme) return;
  appliedTheme = theme;
  document.documentElement.setAttribute("data-theme", theme);
  const select = byId("theme-select");
  if (select) {
    if (![...select.options].some((option) => option.value === theme)) select.add(new Option(theme, theme));
    select.value = theme;
  }
  try {
    storage()?.setItem(THEME_STORAGE_KEY, theme);
  } catch {
  }
}
function wireThemeSelect() {
  const select = byId("theme-select");
  if (!select) return;
  if (!select.options.length) select.append(...THEME_OPTIONS.map(([value, label]) => new Option(label, value)));
  select.addEventListener("change", () => {
    const theme = select.value;
    applyTheme(theme);
    invokeQuietly("set_theme", { theme });
    invokeQuietly("push_server_theme", { themeName: theme });
  });
}
function applyBackground(bg) {
  const layer = byId("home-bg-layer");
  if (!layer) return;
  const look = backgroundLayer(bg);
  const key = JSON.stringify(look ?? null);
  if (key === appliedBackground) return;
  appliedBackground = key;
  if (!look) {
    show(layer, false);
    layer.style.removeProperty("background-image");
    return;
  }
  layer.style.setProperty("background-image", look.backgroundImage);
  layer.style.setProperty("filter", look.filter);
  layer.style.setProperty("opacity", look.opacity);
  show(layer, true);
}

// address_bar/search_engines.js
var SEARCH_ENGINES = Object.freeze({
  google: "https://www.google.com/search?q=",
  ddg: "https://duckduckgo.com/?q=",
  wiki: "https://en.wikipedia.org/wiki/Special:Search?search=",
  github: "https://github.com/search?q="
});
var ENGINE_OPTIONS = Object.freeze([
  ["google", "Google (!g)"],
  ["ddg", "DuckDuckGo (!ddg)"],
  ["wiki", "Wikipedia (!w)"],
  ["github", "GitHub (!gh)"]
]);
var BANGS = Object.freeze({ g: "google", ddg: "ddg", w: "wiki", gh: "github" });
var FALLBACK_ENGINE = "google";
var ENGINE_STORAGE_KEY = "orvi_search_engine";
var hasOwn = (object, key) => Object.prototype.hasOwnProperty.call(object, key);
function isKnownEngine(key) {
  return typeof key === "string" && hasOwn(SEARCH_ENGINES, key);
}
function enginePrefix(key) {
  return SEARCH_ENGINES[isKnownEngine(key) ? key : FALLBACK_ENGINE];
}
function encodeQuery(text3) {
  const wellFormed = text3.replace(
    /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g,
    "�"
  );
  return encodeURIComponent(wellFormed);
}
function searchUrl(engineKey, query) {
  return enginePrefix(engineKey) + encodeQuery(query);
}
function readDefaultEngine(storage3) {
  try {
    return storage3?.getItem(ENGINE_STORAGE_KEY) || FALLBACK_ENGINE;
  } catch {
    return FALLBACK_ENGINE;
  }
}
function storeDefaultEngine(storage3, key) {
  try {
    storage3?.setItem(ENGINE_STORAGE_KEY, key);
  } catch {
  }
}

// address_bar/engine_select.js
var storage2 = () => {
  try {
    return globalThis.localStorage;
  } catch {
    return void 0;
  }
};
var defaultSearchEngine = readDefaultEngine(storage2());
var getDefaultSearchEngine = () => defaultSearchEngine;
function wireEngineSelect() {
  const select = byId("search-engine-select");
  if (!select) return;
  select.replaceChildren(...ENGINE_OPTIONS.map(([key, label]) => new Option(label, key)));
  select.value = defaultSearchEngine;
  select.addEventListener("change", () => {
    defaultSearchEngine = select.value;
    storeDefaultEngine(storage2(), defaultSearchEngine);
  });
}

// address_bar/suggestions.js
var MAX_SUGGESTIONS = 10;
var matches = (query, ...fields) => query === "" || fields.some((field) => typeof field === "string" && field.toLowerCase().includes(query));
function buildSuggestions(text3, { tabs = [], bookmarks = [], history = [] } = {}) {
  const query = String(text3 ?? "").trim().toLowerCase();
  const items = [];
  const seen = /* @__PURE__ */ new Set();
  const full = () => items.length >= MAX_SUGGESTIONS;
  for (const tab of tabs) {
    if (full()) return items;
    if (!tab?.url || !matches(query, tab.title, tab.url)) continue;
    items.push({ type: "tab", tabId: tab.id, title: tab.title || tab.url, url: tab.url, badge: "Tab" });
    seen.add(tab.url);
  }
  for (const bookmark of Array.isArray(bookmarks) ? bookmarks : []) {
    if (full()) return items;
    if (typeof bookmark?.url !== "string" || !matches(query, bookmark.title, bookmark.url)) continue;
    items.push({ type: "bookmark", title: `★ ${bookmark.title || bookmark.url}`, url: bookmark.url, badge: "Bookmark" });
    seen.add(bookmark.url);
  }
  for (const url of Array.isArray(history) ? history : []) {
    if (full()) return items;
    if (typeof url !== "string" || seen.has(url) || !matches(query, url)) continue;
    items.push({ type: "history", title: url, url, badge: "History" });
  }
  return items;
}
function moveSelection(index, count, key) {
  if (count <= 0) return -1;
  if (key === "ArrowDown") return Math.min(index + 1, count - 1);
  if (key === "ArrowUp") return index <= 0 ? -1 : index - 1;
  return index;
}
function clampSelection(index, count) {
  return index > count - 1 ? count - 1 : index;
}

// address_bar/header.js
var TONES = { neutral: "opacity-60", success: "text-success", warning: "text-warning" };
var addressInput = () => byId("search-input");
function setAddressText(text3) {
  const input2 = addressInput();
  if (input2) input2.value = text3 || "";
}
var userInField = false;
var userInAddressField = () => userInField && document.activeElement === addressInput();
function noteUserInAddressField(inField) {
  userInField = inField;
}
function syncClearButton() {
  show(byId("search-clear"), Boolean(addressInput()?.value));
}
function syncBookmarkStar() {
  const star = byId("bookmark-btn");
  if (!star) return;
  const marked2 = isBookmarked(getActiveTab(), state.browserState?.bookmarks);
  star.classList.toggle("text-warning", marked2);
  star.classList.toggle("opacity-50", !marked2);
  star.setAttribute("aria-pressed", String(marked2));
}
function syncZoomBadge() {
  const badge = byId("zoom-badge");
  if (!badge) return;
  const { text: text3, hidden } = zoomBadge(getActiveTab());
  badge.textContent = text3;
  show(badge, !hidden);
}
function syncReloadButton() {
  const button2 = byId("nav-reload");
  if (!button2) return;
  const look = reloadState(getActiveTab());
  drawIcon(button2, look.kind, 16);
  button2.title = look.title;
  button2.setAttribute("aria-label", look.label);
}
function syncSecurityIcon() {
  const button2 = byId("security-btn");
  const holder = byId("security-icon");
  const look = securityState(getActiveTab());
  if (button2) button2.title = look.title;
  hooks.syncSitePopover();
  if (!holder) return;
  drawIcon(holder, look.kind === "home" ? "search" : look.kind, 14);
  holder.classList.remove(...Object.values(TONES));
  holder.classList.add(TONES[look.tone]);
}
function syncShieldUi() {
  const button2 = byId("shield-btn");
  const look = shieldState(getActiveTab(), state.adblockEnabled);
  const count = byId("shield-count");
  setText(count, look.count);
  if (!button2) return;
  button2.title = look.title;
  button2.classList.toggle("text-primary", look.on);
  button2.classList.toggle("opacity-50", !look.on);
}
function syncHeader() {
  setAddressText(getActiveTab()?.url);
  syncClearButton();
  syncBookmarkStar();
  syncZoomBadge();
  syncReloadButton();
  syncSecurityIcon();
  syncShieldUi();
}
async function applyZoom(factor) {
  const tab = getActiveTab();
  if (!tab) return;
  try {
    const applied = await invoke("browser_zoom", { factor });
    tab.zoom = typeof applied === "number" && Number.isFinite(applied) ? applied : factor;
  } catch {
    tab.zoom = factor;
  }
  syncZoomBadge();
}
async function toggleBookmark() {
  const tab = getActiveTab();
  if (!tab?.url) return;
  let reply;
  try {
    reply = await invoke("toggle_bookmark", { title: tab.title, url: tab.url });
  } catch {
    return;
  }
  applyBrowserState(reply);
  hooks.renderBookmarks();
  syncBookmarkStar();
}
function toggleAdblock() {
  state.adblockEnabled = !state.adblockEnabled;
  syncShieldUi();
  invokeQuietly("set_adblock_enabled", { enabled: state.adblockEnabled });
}
function reloadOrStop() {
  invokeQuietly(getActiveTab()?.loading ? "browser_stop" : "browser_reload");
}
function wireHeaderButtons() {
  byId("shield-btn")?.addEventListener("click", toggleAdblock);
  byId("bookmark-btn")?.addEventListener("click", () => toggleBookmark());
  byId("zoom-badge")?.addEventListener("click", () => applyZoom(1));
  byId("nav-reload")?.addEventListener("click", reloadOrStop);
}

// address_bar/escape_rule.js
function addressFieldEscape({ suggestionsOpen: suggestionsOpen2, text: text3, pageAddress }) {
  if (suggestionsOpen2) return "close-suggestions";
  if (String(text3 ?? "") !== String(pageAddress ?? "")) return "restore-address";
  return null;
}

// address_bar/local_host.js
var LOCAL_IPV4 = [
  ["127.0.0.0", 8],
  // loopback
  ["10.0.0.0", 8],
  // private networks
  ["172.16.0.0", 12],
  ["192.168.0.0", 16],
  ["169.254.0.0", 16]
  // link-local
].map(([base, bits]) => [ipv4Number(base), bits]);
function ipv4Number(host) {
  const parts = host.split(".");
  if (parts.length !== 4 || !parts.every((p) => /^\d{1,3}$/.test(p) && Number(p) <= 255)) return null;
  return parts.reduce((n, p) => n * 256 + Number(p), 0);
}
function isLocalIpv4(host) {
  const n = ipv4Number(host);
  if (n === null) return false;
  return LOCAL_IPV4.some(([base, bits]) => Math.floor(n / 2 ** (32 - bits)) === Math.floor(base / 2 ** (32 - bits)));
}
function ipv6Groups(text3) {
  const halves = text3.split("::");
  if (halves.length > 2) return null;
  const groups = (half) => half ? half.split(":").map((g) => /^[0-9a-f]{1,4}$/.test(g) ? parseInt(g, 16) : NaN) : [];
  const head = groups(halves[0]);
  const tail = halves.length === 2 ? groups(halves[1]) : [];
  const missing = 8 - head.length - tail.length;
  if ([...head, ...tail].some(Number.isNaN) || missing < 0 || halves.length === 1 && missing !== 0) return null;
  return [...head, ...Array(missing).fill(0), ...tail];
}
function isLocalIpv6(text3) {
  const g = ipv6Groups(text3);
  if (!g) return false;
  const zeros = (from, to) => g.slice(from, to).every((x) => x === 0);
  if (zeros(0, 7) && g[7] === 1) return true;
  if ((g[0] & 65472) === 65152) return true;
  if ((g[0] & 65024) === 64512) return true;
  if (zeros(0, 5) && g[5] === 65535) {
    return isLocalIpv4([g[6] >> 8, g[6] & 255, g[7] >> 8, g[7] & 255].join("."));
  }
  return false;
}
function isLocalHost(host) {
  const name = String(host ?? "").toLowerCase();
  if (!name) return false;
  if (name.startsWith("[") && name.endsWith("]")) return isLocalIpv6(name.slice(1, -1));
  if (name === "localhost" || name.endsWith(".localhost") || name.endsWith(".local")) return true;
  return isLocalIpv4(name);
}

// address_bar/resolve_destination.js
var BANG = /^!(g|ddg|w|gh)\s+(.+)$/i;
var EXPLICIT_SCHEME = /^[a-zA-Z][a-zA-Z\d+\-.]*:\/\//;
var HOST_LIKE = /^(localhost(:\d+)?|\[[\da-f:.]+\]|[\w-]+(\.[\w-]+)+)(:\d+)?(\/.*)?$/i;
function withScheme(typed) {
  let host = null;
  try {
    host = new URL(`http://${typed}`).hostname;
  } catch {
  }
  return `${isLocalHost(host) ? "http" : "https"}://${typed}`;
}
function resolveDestination(text3, defaultEngine) {
  const trimmed = String(text3 ?? "").trim();
  if (!trimmed) return null;
  const bang = BANG.exec(trimmed);
  if (bang) {
    const engine = BANGS[bang[1].toLowerCase()];
    return SEARCH_ENGINES[engine] + encodeQuery(bang[2].trim());
  }
  if (EXPLICIT_SCHEME.test(trimmed)) return trimmed;
  if (HOST_LIKE.test(trimmed)) return withScheme(trimmed);
  return searchUrl(defaultEngine, trimmed);
}

// address_bar/navigate.js
var LATE_LAYOUT_MS = 60;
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
async function navigate(text3, { giveKeyboard = true } = {}) {
  const url = resolveDestination(text3, getDefaultSearchEngine());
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
async function goHome() {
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
  await focusHomeSearch();
}
function wireHomeButton() {
  byId("nav-home")?.addEventListener("click", () => goHome());
}

// address_bar/omnibox.js
var CLOSE_AFTER_BLUR_MS = 120;
var list = () => byId("omnibox-suggestions");
var selectOnFocus = false;
var suggestionsOpen = () => isShown(list());
function closeOmniboxSuggestions() {
  const box = list();
  if (!isShown(box)) return;
  show(box, false);
  state.omniboxSelectedIndex = -1;
  syncBoundsNextFrame();
}
function activateOmniboxItem(item) {
  closeOmniboxSuggestions();
  if (item.type === "tab") return switchToTab(item.tabId);
  return navigate(item.url);
}
var ROW = "flex items-center gap-3 w-full px-3 py-1.5 text-left cursor-pointer hover:bg-base-200";
function row(item, selected) {
  const button2 = el("button", `${ROW} ${selected ? "bg-base-200" : ""}`);
  button2.type = "button";
  button2.tabIndex = -1;
  button2.setAttribute("role", "option");
  button2.setAttribute("aria-selected", String(selected));
  const text3 = el("span", "flex flex-col min-w-0 flex-1");
  text3.append(el("span", "font-semibold truncate", item.title), el("span", "text-xs opacity-60 truncate", item.url));
  button2.append(text3, el("span", "badge badge-ghost badge-sm", item.badge));
  button2.addEventListener("mousedown", (event) => {
    event.preventDefault();
    activateOmniboxItem(item);
  });
  return button2;
}
function renderOmniboxSuggestions() {
  const box = list();
  if (!box) return;
  const items = buildSuggestions(addressInput()?.value, {
    tabs: state.tabs,
    bookmarks: state.browserState?.bookmarks,
    history: state.browserState?.history
  });
  state.omniboxItems = items;
  if (!items.length) {
    closeOmniboxSuggestions();
    return;
  }
  state.omniboxSelectedIndex = clampSelection(state.omniboxSelectedIndex, items.length);
  box.replaceChildren(...items.map((item, i) => row(item, i === state.omniboxSelectedIndex)));
  show(box, true);
  syncBoundsNextFrame();
}
function onEscape(event) {
  const input2 = addressInput();
  const pageAddress = getActiveTab()?.url ?? "";
  const action = addressFieldEscape({ suggestionsOpen: suggestionsOpen(), text: input2?.value, pageAddress });
  if (!action) return;
  event.preventDefault();
  if (action === "close-suggestions") {
    closeOmniboxSuggestions();
    return;
  }
  setAddressText(pageAddress);
  syncClearButton();
  input2?.select();
}
function claimActiveTab() {
  const tab = getActiveTab();
  if (tab) tab.openedFromPage = false;
}
function leaveField() {
  noteUserInAddressField(false);
  selectOnFocus = false;
  setAddressText(getActiveTab()?.url);
  syncClearButton();
  setTimeout(closeOmniboxSuggestions, CLOSE_AFTER_BLUR_MS);
}
function onKeydown(event) {
  selectOnFocus = false;
  claimActiveTab();
  if (event.key === "Escape") {
    onEscape(event);
    return;
  }
  if (!suggestionsOpen()) return;
  const count = state.omniboxItems.length;
  if (event.key === "ArrowDown" || event.key === "ArrowUp") {
    event.preventDefault();
    state.omniboxSelectedIndex = moveSelection(state.omniboxSelectedIndex, count, event.key);
    renderOmniboxSuggestions();
  } else if (event.key === "Enter" && state.omniboxSelectedIndex >= 0) {
    event.preventDefault();
    const item = state.omniboxItems[state.omniboxSelectedIndex];
    if (item) activateOmniboxItem(item);
  }
}
function wireAddressField() {
  const input2 = addressInput();
  if (!input2) return;
  input2.addEventListener("input", () => {
    syncClearButton();
    state.omniboxSelectedIndex = -1;
    renderOmniboxSuggestions();
  });
  input2.addEventListener("focus", () => {
    noteUserInAddressField(true);
    if (selectOnFocus) input2.select();
    selectOnFocus = false;
  });
  input2.addEventListener("mousedown", claimActiveTab);
  input2.addEventListener("blur", () => {
    if (document.activeElement === input2) {
      setTimeout(closeOmniboxSuggestions, CLOSE_AFTER_BLUR_MS);
      return;
    }
    leaveField();
  });
  listen("browser-page-focused", () => {
    if (document.activeElement !== input2) return;
    input2.blur();
    leaveField();
  });
  input2.addEventListener("keydown", onKeydown);
  byId("search-form")?.addEventListener("submit", (event) => {
    event.preventDefault();
    navigate(input2.value);
  });
  byId("search-clear")?.addEventListener("click", () => {
    input2.value = "";
    syncClearButton();
    renderOmniboxSuggestions();
    input2.focus();
  });
}
function focusAddressBar() {
  const input2 = addressInput();
  if (!input2) return;
  selectOnFocus = true;
  input2.focus();
  if (document.activeElement !== input2) {
    selectOnFocus = false;
    return;
  }
  noteUserInAddressField(true);
  claimActiveTab();
  input2.select();
}

// address_bar/wire.js
function provideAddressBar() {
  provide({
    navigate,
    syncHeader,
    setAddressText,
    userInAddressField,
    syncClearButton,
    syncBookmarkStar,
    syncSecurityIcon,
    syncReloadButton,
    syncZoomBadge,
    syncShieldUi,
    closeOmniboxSuggestions
  });
}
function wireAddressBarButtons() {
  wireHeaderButtons();
}
function wireAddressBarInput() {
  wireAddressField();
  wireHomeButton();
}

// shortcuts/shortcut_table.js
var ROWS2 = [
  { key: "l", action: "focus-address" },
  { key: "t", shift: true, action: "reopen-closed-tab" },
  { key: "t", action: "new-tab" },
  { key: "n", shift: true, action: "new-private-tab" },
  { key: "w", action: "close-tab" },
  { key: "b", shift: true, action: "toggle-bookmarks-bar" },
  { key: "r", shift: true, action: "toggle-reader" },
  { key: "h", shift: true, action: "highlight-selection" },
  { key: "i", alt: true, action: "devtools" },
  { key: "arrowleft", alt: true, action: "previous-tab" },
  { key: "arrowright", alt: true, action: "next-tab" },
  { key: "h", action: "show-history" },
  { key: "j", action: "show-downloads" },
  { key: "f", action: "find" },
  { key: "p", action: "print" },
  { key: "c", shift: true, action: "copy-url" },
  { key: "r", action: "reload" },
  { key: "[", action: "back" },
  { key: "]", action: "forward" },
  { key: "=", action: "zoom-in" },
  { key: "+", action: "zoom-in" },
  { key: "-", action: "zoom-out" },
  { key: "0", action: "zoom-reset" }
];
function shortcutAction(key, shift = false, alt = false) {
  if (typeof key !== "string") return null;
  const k = key.toLowerCase();
  const row2 = ROWS2.find((r) => r.key === k && (!r.shift || shift) && (!r.alt || alt));
  if (row2) return { action: row2.action };
  if (/^[1-9]$/.test(k)) return { action: "select-tab", index: Number(k) - 1 };
  return null;
}
var CTRL_KEYS = /* @__PURE__ */ new Set([..."ltwhjfpr[]=+-0123456789"]);
var CTRL_SHIFT_KEYS = /* @__PURE__ */ new Set([..."ncbrh"]);
var CTRL_ALT_KEYS = /* @__PURE__ */ new Set(["arrowleft", "arrowright", "i"]);
var ALT_ARROW_KEYS = { arrowleft: "[", arrowright: "]" };
function routeKeydown({ key, code, ctrlKey, metaKey, altKey, shiftKey }) {
  if (key === "F12") return { step: "devtools" };
  if (key === "Escape") return { step: "escape" };
  const tab = key === "Tab" || code === "Tab";
  if (tab && ctrlKey && !metaKey && !altKey) return { step: "cycle", by: shiftKey ? -1 : 1 };
  if (altKey && !ctrlKey && !metaKey && !shiftKey) {
    const press = ALT_ARROW_KEYS[String(key).toLowerCase()];
    return press ? { step: "shortcut", key: press, shift: false, alt: false } : null;
  }
  if (!ctrlKey && !metaKey) return null;
  const k = String(key).toLowerCase();
  if (altKey && CTRL_ALT_KEYS.has(k)) return { step: "shortcut", key: k, shift: Boolean(shiftKey), alt: true };
  if (CTRL_KEYS.has(k) || shiftKey && CTRL_SHIFT_KEYS.has(k)) {
    return { step: "shortcut", key: k, shift: Boolean(shiftKey), alt: Boolean(altKey) };
  }
  return null;
}
function escapeAction({
  popoverOpen,
  contextMenuOpen,
  suggestionsOpen: suggestionsOpen2,
  sideMenuOpen,
  keyTaken,
  dialogOpen,
  findBarOpen,
  activeLoading
}) {
  if (popoverOpen) return "close-popover";
  if (contextMenuOpen) return "close-context-menu";
  if (suggestionsOpen2) return "close-suggestions";
  if (sideMenuOpen && !keyTaken) return "close-side-menu";
  if (!dialogOpen && !findBarOpen && activeLoading) return "stop";
  return null;
}
function shortcutFromPayload(payload) {
  if (!payload || typeof payload !== "object" || typeof payload.key !== "string" || !payload.key) return null;
  return { key: payload.key, shift: Boolean(payload.shift), alt: Boolean(payload.alt) };
}
var MENU_ACTIONS = Object.freeze([
  "devtools",
  "stop_loading",
  "pip",
  "toggle_side_menu",
  "nav_home",
  "toggle_bookmark",
  "show_bookmarks",
  "show_highlights",
  "cache_site",
  "remove_site_cache",
  "user_agent",
  "open_external"
]);
function menuActionFromPayload(payload) {
  const id = typeof payload === "string" ? payload : payload?.action;
  return typeof id === "string" && MENU_ACTIONS.includes(id) ? id : null;
}

// shortcuts/zoom.js
var ZOOM_STEP = 0.1;
var ZOOM_RESET = 1;
var zoomIn = (tab) => zoomOf(tab) + ZOOM_STEP;
var zoomOut = (tab) => zoomOf(tab) - ZOOM_STEP;

// shortcuts/run_shortcut.js
var ignore = () => {
};
function createShortcutRunner(chrome) {
  const invoke2 = (name) => Promise.resolve(chrome.invoke(name)).catch(ignore);
  const focusChromeThen = async (action) => {
    await invoke2("focus_toolbar");
    return action();
  };
  const shortcutActions = {
    "focus-address": () => focusChromeThen(() => chrome.focusAddressBar()),
    "reopen-closed-tab": () => chrome.reopenClosedTab(),
    "new-tab": () => chrome.createNewTab(false),
    "new-private-tab": () => chrome.createNewTab(true),
    "close-tab": () => chrome.closeTab(chrome.activeTab().id),
    "toggle-bookmarks-bar": () => chrome.toggleBookmarksBar?.(),
    "toggle-reader": () => invoke2("browser_toggle_reader"),
    "highlight-selection": () => invoke2("grab_selection_for_highlight"),
    devtools: () => invoke2("browser_devtools"),
    "previous-tab": () => chrome.cycleTab(-1),
    "next-tab": () => chrome.cycleTab(1),
    "show-history": () => focusChromeThen(() => chrome.openLibrary?.("history")),
    "show-downloads": () => focusChromeThen(() => chrome.openLibrary?.("downloads")),
    find: () => focusChromeThen(() => chrome.toggleFindBar(true)),
    print: () => invoke2("browser_print"),
    "copy-url": () => copyActiveUrl(chrome),
    reload: () => invoke2("browser_reload"),
    back: () => invoke2("browser_back"),
    forward: () => invoke2("browser_forward"),
    "zoom-in": () => chrome.applyZoom(zoomIn(chrome.activeTab())),
    "zoom-out": () => chrome.applyZoom(zoomOut(chrome.activeTab())),
    "zoom-reset": () => chrome.applyZoom(ZOOM_RESET)
  };
  const openSideMenu = () => focusChromeThen(() => chrome.toggleSideMenu());
  const withSideMenuOpen = async (action) => {
    if (!chrome.isSideMenuOpen()) await openSideMenu();
    return action();
  };
  const menuActions = {
    devtools: () => invoke2("browser_devtools"),
    stop_loading: () => invoke2("browser_stop"),
    pip: () => invoke2("browser_pip"),
    toggle_side_menu: () => chrome.isSideMenuOpen() ? chrome.toggleSideMenu() : openSideMenu(),
    nav_home: () => chrome.goHome(),
    toggle_bookmark: () => chrome.toggleBookmark(),
    show_bookmarks: () => focusChromeThen(() => chrome.openLibrary?.("bookmarks")),
    show_highlights: () => focusChromeThen(() => chrome.openLibrary?.("highlights")),
    cache_site: () => withSideMenuOpen(() => chrome.cacheSite?.()),
    remove_site_cache: () => withSideMenuOpen(() => chrome.removeSiteCache?.()),
    user_agent: () => chrome.openUserAgentDialog?.(),
    open_external: () => invoke2("open_current_external")
  };
  async function handleShortcut2(key, shift = false, alt = false) {
    const found = shortcutAction(key, shift, alt);
    if (!found) return;
    if (found.action === "select-tab") {
      const tab = chrome.tabs()[found.index];
      if (tab) await chrome.switchToTab(tab.id);
      return;
    }
    await shortcutActions[found.action]();
  }
  async function handleMenuAction2(payload) {
    const id = menuActionFromPayload(payload);
    if (id) await menuActions[id]();
  }
  return { handleShortcut: handleShortcut2, handleMenuAction: handleMenuAction2 };
}
async function copyActiveUrl(chrome) {
  const url = chrome.activeTab()?.url;
  const clipboard = chrome.clipboard?.();
  if (!url || !clipboard?.writeText) return;
  try {
    await clipboard.writeText(url);
  } catch {
    return;
  }
  chrome.setStatus("Copied URL to clipboard");
}

// shortcuts/keys.js
var runner = createShortcutRunner({
  invoke: (name) => invokeQuietly(name),
  tabs: () => state.tabs,
  activeTab: getActiveTab,
  focusAddressBar,
  reopenClosedTab,
  createNewTab: (isPrivate) => createNewTab(isPrivate),
  closeTab,
  cycleTab,
  switchToTab,
  toggleFindBar,
  applyZoom,
  setStatus,
  goHome,
  toggleBookmark,
  toggleSideMenu,
  isSideMenuOpen,
  toggleBookmarksBar: () => hooks.setBookmarksBarVisible(!state.bookmarksBarVisible, true),
  openLibrary: (list2) => hooks.openLibrary(list2),
  cacheSite: () => hooks.cacheSite(),
  removeSiteCache: () => hooks.removeSiteCache(),
  openUserAgentDialog: () => hooks.openUserAgentDialog(),
  clipboard: () => navigator.clipboard
});
var { handleShortcut, handleMenuAction } = runner;
var ESCAPE_DIALOGS = ["library-modal", "ua-modal", "auth-modal", "clear-data-modal"];
function onEscape2(event) {
  const action = escapeAction({
    popoverOpen: hooks.isSitePopoverOpen(),
    contextMenuOpen: isTabContextMenuOpen(),
    suggestionsOpen: suggestionsOpen(),
    sideMenuOpen: isSideMenuOpen(),
    // A dialog closes on the key itself; a field that used it has its say.
    keyTaken: event.defaultPrevented || anyDialogOpen(),
    dialogOpen: ESCAPE_DIALOGS.some((id) => byId(id)?.open),
    findBarOpen: isFindBarOpen(),
    activeLoading: Boolean(getActiveTab()?.loading)
  });
  if (action === "close-popover") hooks.closeSitePopover();
  else if (action === "close-context-menu") closeTabContextMenu();
  else if (action === "close-suggestions") closeOmniboxSuggestions();
  else if (action === "close-side-menu") closeSideMenu();
  else if (action === "stop") invokeQuietly("browser_stop");
}
function onKeydown2(event) {
  const route = routeKeydown(event);
  if (!route) return;
  if (route.step === "escape") {
    onEscape2(event);
    return;
  }
  event.preventDefault();
  if (route.step === "devtools") invokeQuietly("browser_devtools");
  else if (route.step === "cycle") cycleTab(route.by);
  else handleShortcut(route.key, route.shift, route.alt);
}
function listenToShortcuts() {
  listen("browser-shortcut", (payload) => {
    const press = shortcutFromPayload(payload);
    if (press) handleShortcut(press.key, press.shift, press.alt);
  });
  window.addEventListener("keydown", onKeydown2);
}
function listenToMenuActions() {
  listen("browser-menu-action", (payload) => handleMenuAction(payload));
}

// main.js
provide({ applyTheme, applyBackground });
provideAddressBar();
async function askForSession() {
  try {
    hooks.renderAuthState(await invoke("get_auth_session"));
    if (isSignedIn()) syncServerThemeAndBg();
  } catch {
    hooks.renderAuthState(null);
  }
}
function wireNewTabButtons() {
  byId("new-tab-btn")?.addEventListener("click", () => createNewTab(false));
  byId("new-private-tab-btn")?.addEventListener("click", () => createNewTab(true));
}
function wireOutsideClicks() {
  document.addEventListener("click", (event) => {
    const menu = byId("tab-context-menu");
    if (menu && !menu.contains(event.target)) closeTabContextMenu();
    const popover2 = byId("site-popover");
    const opener = byId("security-btn");
    const outside = popover2 && !popover2.contains(event.target) && !opener?.contains(event.target);
    if (outside && hooks.isSitePopoverOpen()) hooks.closeSitePopover();
  });
}
function start() {
  providePanels();
  applyTheme(storedTheme());
  wireThemeSelect();
  wireEngineSelect();
  watchLayout();
  wireTabStrip({
    switchTo: switchToTab,
    close: closeTab,
    openMenu: openTabContextMenu,
    persist: persistTabsState
  });
  wireTabContextMenu();
  wireSideMenu();
  listenToPageEvents();
  listenToErrorPages();
  wireAddressBarButtons();
  wireFindBar();
  wirePanels();
  askForSession();
  invokeQuietly("request_notification_permission");
  renderTabs();
  refreshState();
  wireNewTabButtons();
  wireCommandButtons();
  listenToTabRequests();
  wireAddressBarInput();
  listenToMenuActions();
  wireOutsideClicks();
  listenToShortcuts();
}
document.addEventListener("DOMContentLoaded", start);
