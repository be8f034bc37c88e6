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
  addressHasFocus: () => false,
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
  closeSitePopover: noop,
  isSitePopoverOpen: () => false
};

// page/dom.js
var byId = (id) => document.getElementById(id);
function show(element, shown) {
  if (element) element.classList.toggle("hidden", !shown);
}
function isShown(element) {
  return Boolean(element) && !element.classList.contains("hidden");
}
function el(tag, className, text2) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text2 !== void 0) node.textContent = text2;
  return node;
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
    const viewingFlag = s.isViewingPage !== void 0 ? s.isViewingPage : s.is_viewing_page;
    const viewing = viewingFlag === true && url !== "";
    const privateFlag = s.isPrivate !== void 0 ? s.isPrivate : s.is_private;
    const isPrivate = Boolean(privateFlag);
    const zoom = typeof s.zoom === "number" && s.zoom !== 0 ? s.zoom : 1;
    return {
      id,
      title: text(s.title) || (isPrivate ? "Private Tab" : "New Tab"),
      url,
      isViewingPage: viewing,
      isPrivate,
      zoom,
      pinned: Boolean(s.pinned),
      muted: Boolean(s.muted),
      loading: false,
      blockedCount: 0,
      needsLoad: viewing
    };
  });
  const active = tabs.some((t) => t.id === activeId) ? activeId : tabs[0].id;
  return { tabs, tabSeq: seq, activeTabId: active };
}
function tabLabel(tab) {
  if (tab.isPrivate) return `🔒 ${tab.title || "Private"}`;
  return tab.title || "New Tab";
}
function faviconUrl(url) {
  if (!url) return null;
  try {
    const parsed = new URL(url);
    if (parsed.protocol !== "http:" && parsed.protocol !== "https:") return null;
    if (!parsed.hostname) return null;
    return `https://${parsed.hostname}/favicon.ico`;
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
var COVERING_DIALOGS = ["library-modal", "highlights-modal", "ua-modal", "auth-modal"];
function contentCovered() {
  if (COVERING_DIALOGS.some((id) => byId(id)?.open)) return true;
  return isShown(byId("tab-context-menu"));
}
function syncWebviewVisibility() {
  if (!getActiveTab()?.isViewingPage) return;
  if (contentCovered()) {
    invokeQuietly("set_browser_visible", { visible: false });
    return;
  }
  invokeQuietly("set_browser_visible", { visible: true });
  syncBoundsNextFrame();
}
function watchLayout() {
  syncBounds();
  window.addEventListener("resize", () => syncBounds());
  const toolbar = byId("browser-toolbar");
  if (toolbar && typeof ResizeObserver === "function") {
    new ResizeObserver(() => syncBounds()).observe(toolbar);
  }
}

// tabs/strip.js
var actions = { switchTo: () => {
}, close: () => {
}, openMenu: () => {
}, persist: () => {
} };
function wireTabStrip(handlers) {
  Object.assign(actions, handlers);
}
var CHIP = "tab-chip group flex items-center gap-1.5 max-w-44 min-w-0 shrink-0 h-7 px-2.5 rounded-field text-xs cursor-pointer select-none border";
var CHIP_ACTIVE = "bg-base-100 border-base-300 shadow-sm text-base-content";
var CHIP_ACTIVE_PRIVATE = "bg-primary/15 border-primary/60 text-base-content";
var CHIP_INACTIVE = "border-transparent opacity-60 hover:opacity-90 hover:bg-base-100/60";
function favicon(tab) {
  if (tab.loading) return el("span", "loading loading-spinner loading-xs shrink-0");
  const src = faviconUrl(tab.url);
  if (!src) return null;
  const img = el("img", "tab-favicon w-3.5 h-3.5 shrink-0");
  img.width = 14;
  img.height = 14;
  img.alt = "";
  img.addEventListener("error", () => img.remove());
  img.src = src;
  return img;
}
function chip(tab) {
  const active = tab.id === state.activeTabId;
  const node = el("div", `${CHIP} ${active ? tab.isPrivate ? CHIP_ACTIVE_PRIVATE : CHIP_ACTIVE : CHIP_INACTIVE}`);
  node.draggable = true;
  node.dataset.tabId = tab.id;
  node.setAttribute("role", "tab");
  node.setAttribute("aria-selected", String(active));
  if (tab.pinned) node.append(el("span", "tab-pin shrink-0", "📌"));
  const icon = favicon(tab);
  if (icon) node.append(icon);
  const label = el("span", "tab-title truncate min-w-0 flex-1", tabLabel(tab));
  node.title = label.textContent;
  node.append(label);
  if (tab.muted) node.append(el("span", "tab-muted shrink-0", "🔇"));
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
}

// tabs/actions.js
function persistTabsState() {
  return invokeQuietly("save_tabs_state", savedTabsOf(state.tabs, state.activeTabId));
}
async function switchToTab(id) {
  state.activeTabId = id;
  const tab = getActiveTab();
  if (!tab) return;
  hooks.syncHeader();
  renderTabs();
  hooks.renderSiteCachePanel();
  persistTabsState();
  hooks.updateHighlightsBadge();
  if (tab.needsLoad && tab.url) {
    tab.needsLoad = false;
    await hooks.navigate(tab.url);
    return;
  }
  await invokeQuietly("switch_tab", { tabId: tab.id, showContent: tab.isViewingPage });
  syncBoundsNextFrame();
}
async function createNewTab(isPrivate = false, url = null) {
  const minted = mintTabId(state.tabSeq);
  state.tabSeq = minted.tabSeq;
  state.tabs.push(newTab(minted.id, isPrivate));
  await switchToTab(minted.id);
  if (url) {
    await hooks.navigate(url);
  } else {
    byId("home-search-input")?.focus();
  }
}
async function closeTab(id) {
  const tab = findTab(id);
  if (!tab) return;
  state.closedTabs = pushClosedTab(state.closedTabs, tab);
  if (state.tabs.length === 1) {
    state.tabs[0] = resetTab(tab);
    await invokeQuietly("close_tab", { tabId: tab.id });
    await switchToTab(tab.id);
    return;
  }
  const index = state.tabs.indexOf(tab);
  state.tabs.splice(index, 1);
  await invokeQuietly("close_tab", { tabId: id });
  if (state.activeTabId === id) {
    await switchToTab(state.tabs[indexAfterClose(index, state.tabs.length)].id);
  } else {
    renderTabs();
    persistTabsState();
  }
}
async function closeTabsInTurn(ids) {
  for (const id of ids) await closeTab(id);
}
async function restoreSavedTabs(browserState) {
  state.sessionRestored = true;
  const restored = restoreTabs(browserState?.saved_tabs, browserState?.active_tab_id, state.tabSeq);
  if (!restored) return;
  state.tabs = restored.tabs;
  state.tabSeq = restored.tabSeq;
  await switchToTab(restored.activeTabId);
}

// events/refresh.js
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
var CLOUD_HOST = "nimbrel.orvi.app";

// page/status.js
function setStatus(text2) {
  const line = byId("nav-status");
  if (line) line.textContent = text2;
}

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
function hostOf(url) {
  try {
    return new URL(url);
  } catch {
    return null;
  }
}
function startsSignInAdoption(url, tabIsPrivate, cloudHost) {
  if (tabIsPrivate) return false;
  const parsed = hostOf(url);
  if (!parsed) return false;
  return parsed.hostname === cloudHost && !parsed.pathname.startsWith("/login");
}
function passkeyRoute(url, cloudHost) {
  const parsed = typeof url === "string" && url ? hostOf(url) : null;
  return parsed && parsed.hostname === cloudHost ? "qr-sign-in" : "system-browser";
}
function blockedCountTarget(tabs, tabId, activeTab) {
  return tabs.find((t) => t.id === tabId) || activeTab;
}
function titleFromEvent(title, oldTitle) {
  if (typeof title !== "string" || title === "") return null;
  return title.trim() || oldTitle;
}

// events/listeners.js
function onLoading({ tabId, loading }) {
  const tab = findTab(tabId);
  if (tab) {
    tab.loading = Boolean(loading);
    renderTabs();
  }
  if (tabId === state.activeTabId) hooks.syncReloadButton();
}
function onTitleChanged({ tabId, title }) {
  const tab = findTab(tabId);
  if (!tab) return;
  const next = titleFromEvent(title, tab.title);
  if (next === null) return;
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
function onNavigated({ tabId, url }) {
  if (typeof url !== "string") return;
  const tab = findTab(tabId);
  if (tab) {
    tab.url = url;
    tab.isViewingPage = true;
    tab.needsLoad = false;
  }
  if (tab && tab.id === state.activeTabId) {
    if (!hooks.addressHasFocus()) {
      hooks.setAddressText(url);
      hooks.syncClearButton();
    }
    hooks.updateHighlightsBadge();
    hooks.syncBookmarkStar();
    hooks.syncSecurityIcon();
  }
  persistTabsState();
  refreshState();
  if (startsSignInAdoption(url, Boolean(tab?.isPrivate), CLOUD_HOST)) adoptWebSignIn();
}
function onDownload(record) {
  refreshState();
  const text2 = downloadText(record);
  if (text2 !== null) setStatus(text2);
}
function onBlockedCount({ tabId, count }) {
  const tab = blockedCountTarget(state.tabs, tabId, getActiveTab());
  if (tab) tab.blockedCount = typeof count === "number" ? count : 0;
  hooks.syncShieldUi();
}
function onOpenTab({ url }) {
  if (typeof url === "string" && url) createNewTab(false, url);
}
function onPasskeyFallback({ url }) {
  const address = typeof url === "string" && url ? url : getActiveTab()?.url;
  if (passkeyRoute(address, CLOUD_HOST) === "qr-sign-in") {
    hooks.startAuthFlow();
    return;
  }
  invokeQuietly("open_current_external");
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
    if (state.activeTabId !== tab.id) await switchToTab(tab.id);
    await invokeQuietly("browser_reload");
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
function toggleFindBar(open) {
  const bar = byId("find-bar");
  if (!bar) return;
  const next = typeof open === "boolean" ? open : !isShown(bar);
  show(bar, next);
  syncBoundsNextFrame();
  if (next) {
    const input = byId("find-input");
    input?.focus();
    input?.select();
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
function toggleSideMenu() {
  const menu = byId("side-menu");
  if (!menu) return;
  show(menu, !isShown(menu));
  hooks.renderSiteCachePanel();
  syncBoundsNextFrame();
}
function closeSideMenu() {
  show(byId("side-menu"), false);
  syncBoundsNextFrame();
}
function wireSideMenu() {
  byId("options-btn")?.addEventListener("click", () => toggleSideMenu());
  byId("side-menu-close")?.addEventListener("click", () => closeSideMenu());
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

// main.js
async function askForSession() {
  try {
    hooks.renderAuthState(await invoke("get_auth_session"));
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
    const popover = byId("site-popover");
    if (popover && !popover.contains(event.target) && hooks.isSitePopoverOpen()) hooks.closeSitePopover();
  });
}
function start() {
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
  wireFindBar();
  askForSession();
  invokeQuietly("request_notification_permission");
  renderTabs();
  refreshState();
  wireNewTabButtons();
  wireCommandButtons();
  listenToTabRequests();
  wireOutsideClicks();
}
document.addEventListener("DOMContentLoaded", start);
