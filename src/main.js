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
  const icon2 = favicon(tab);
  if (icon2) node.append(icon2);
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
function isSideMenuOpen() {
  return isShown(byId("side-menu"));
}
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
function applyTheme(theme) {
  if (typeof theme !== "string" || !theme) return;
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
function encodeQuery(text2) {
  const wellFormed = text2.replace(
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
function buildSuggestions(text2, { tabs = [], bookmarks = [], history = [] } = {}) {
  const query = String(text2 ?? "").trim().toLowerCase();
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

// address_bar/icons.js
var SVG_NS = "http://www.w3.org/2000/svg";
var SHAPES = {
  search: [["circle", { cx: 11, cy: 11, r: 7 }], ["path", { d: "M20 20l-4-4" }]],
  lock: [["rect", { x: 5, y: 11, width: 14, height: 10, rx: 2 }], ["path", { d: "M8 11V7a4 4 0 0 1 8 0v4" }]],
  warning: [["path", { d: "M12 3l10 18H2z" }], ["path", { d: "M12 10v5M12 18v.01" }]],
  reload: [["path", { d: "M21 12a9 9 0 1 1-3-6.7L21 8" }], ["path", { d: "M21 3v5h-5" }]],
  stop: [["path", { d: "M6 6l12 12M18 6L6 18" }]]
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

// address_bar/header_state.js
var zoomOf = (tab) => typeof tab?.zoom === "number" && tab.zoom ? tab.zoom : 1;
function zoomBadge(tab) {
  const percent = Math.round(zoomOf(tab) * 100);
  return { text: `${percent}%`, hidden: percent === 100 };
}
function securityState(tab) {
  if (!tab?.isViewingPage || !tab.url) {
    return { kind: "home", tone: "neutral", title: "Orvi Browser Home" };
  }
  if (tab.url.startsWith("https://")) {
    return { kind: "lock", tone: "success", title: "Connection is secure (HTTPS)" };
  }
  return { kind: "warning", tone: "warning", title: "Connection is not secure" };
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

// address_bar/header.js
var TONES = { neutral: "opacity-60", success: "text-success", warning: "text-warning" };
var addressInput = () => byId("search-input");
function setAddressText(text2) {
  const input = addressInput();
  if (input) input.value = text2 || "";
}
var addressHasFocus = () => Boolean(addressInput()) && document.activeElement === addressInput();
function syncClearButton() {
  show(byId("search-clear"), Boolean(addressInput()?.value));
}
function syncBookmarkStar() {
  const star = byId("bookmark-btn");
  if (!star) return;
  const marked = isBookmarked(getActiveTab(), state.browserState?.bookmarks);
  star.classList.toggle("text-warning", marked);
  star.classList.toggle("opacity-50", !marked);
  star.setAttribute("aria-pressed", String(marked));
}
function syncZoomBadge() {
  const badge = byId("zoom-badge");
  if (!badge) return;
  const { text: text2, hidden } = zoomBadge(getActiveTab());
  badge.textContent = text2;
  show(badge, !hidden);
}
function syncReloadButton() {
  const button = byId("nav-reload");
  if (!button) return;
  const look = reloadState(getActiveTab());
  drawIcon(button, look.kind, 16);
  button.title = look.title;
  button.setAttribute("aria-label", look.label);
}
function syncSecurityIcon() {
  const button = byId("security-btn");
  const holder = byId("security-icon");
  const look = securityState(getActiveTab());
  if (button) button.title = look.title;
  if (!holder) return;
  drawIcon(holder, look.kind === "home" ? "search" : look.kind, 14);
  holder.classList.remove(...Object.values(TONES));
  holder.classList.add(TONES[look.tone]);
}
function syncShieldUi() {
  const button = byId("shield-btn");
  const look = shieldState(getActiveTab(), state.adblockEnabled);
  const count = byId("shield-count");
  if (count) count.textContent = look.count;
  if (!button) return;
  button.title = look.title;
  button.classList.toggle("text-primary", look.on);
  button.classList.toggle("opacity-50", !look.on);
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

// address_bar/resolve_destination.js
var BANG = /^!(g|ddg|w|gh)\s+(.+)$/i;
var EXPLICIT_SCHEME = /^[a-zA-Z][a-zA-Z\d+\-.]*:\/\//;
var HOST_LIKE = /^(localhost(:\d+)?|[\w-]+(\.[\w-]+)+)(:\d+)?(\/.*)?$/i;
function resolveDestination(text2, defaultEngine) {
  const trimmed = String(text2 ?? "").trim();
  if (!trimmed) return null;
  const bang = BANG.exec(trimmed);
  if (bang) {
    const engine = BANGS[bang[1].toLowerCase()];
    return SEARCH_ENGINES[engine] + encodeQuery(bang[2].trim());
  }
  if (EXPLICIT_SCHEME.test(trimmed)) return trimmed;
  if (HOST_LIKE.test(trimmed)) return `https://${trimmed}`;
  return searchUrl(defaultEngine, trimmed);
}

// address_bar/navigate.js
var LATE_LAYOUT_MS = 60;
async function navigate(text2) {
  const url = resolveDestination(text2, getDefaultSearchEngine());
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
  try {
    await invoke("navigate_to", { url, tabId: tab.id, isPrivate: tab.isPrivate });
  } catch (error) {
    tab.isViewingPage = false;
    syncSecurityIcon();
    renderTabs();
    persistTabsState();
    setStatus(`Navigation error: ${error?.message ?? error}`);
    return;
  }
  syncBoundsNextFrame();
  setTimeout(() => syncBounds(), LATE_LAYOUT_MS);
  refreshState();
}
async function goHome() {
  const tab = getActiveTab();
  if (!tab) return;
  tab.isViewingPage = false;
  tab.url = "";
  tab.title = tab.isPrivate ? "Private Tab" : "New Tab";
  tab.loading = false;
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
  homeInput?.focus();
}
function wireHomeButton() {
  byId("nav-home")?.addEventListener("click", () => goHome());
}

// address_bar/omnibox.js
var CLOSE_AFTER_BLUR_MS = 120;
var list = () => byId("omnibox-suggestions");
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
  const button = el("button", `${ROW} ${selected ? "bg-base-200" : ""}`);
  button.type = "button";
  button.tabIndex = -1;
  button.setAttribute("role", "option");
  button.setAttribute("aria-selected", String(selected));
  const text2 = el("span", "flex flex-col min-w-0 flex-1");
  text2.append(el("span", "font-semibold truncate", item.title), el("span", "text-xs opacity-60 truncate", item.url));
  button.append(text2, el("span", "badge badge-ghost badge-sm", item.badge));
  button.addEventListener("mousedown", (event) => {
    event.preventDefault();
    activateOmniboxItem(item);
  });
  return button;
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
function onKeydown(event) {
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
  } else if (event.key === "Escape") {
    event.preventDefault();
    closeOmniboxSuggestions();
  }
}
function wireAddressField() {
  const input = addressInput();
  if (!input) return;
  input.addEventListener("input", () => {
    syncClearButton();
    state.omniboxSelectedIndex = -1;
    renderOmniboxSuggestions();
  });
  input.addEventListener("focus", () => renderOmniboxSuggestions());
  input.addEventListener("blur", () => setTimeout(closeOmniboxSuggestions, CLOSE_AFTER_BLUR_MS));
  input.addEventListener("keydown", onKeydown);
  byId("search-form")?.addEventListener("submit", (event) => {
    event.preventDefault();
    navigate(input.value);
  });
  byId("search-clear")?.addEventListener("click", () => {
    input.value = "";
    syncClearButton();
    renderOmniboxSuggestions();
    input.focus();
  });
}
function focusAddressBar() {
  const input = addressInput();
  input?.focus();
  input?.select();
}

// address_bar/wire.js
function provideAddressBar() {
  provide({
    navigate,
    syncHeader,
    setAddressText,
    addressHasFocus,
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
var ROWS = [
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
  const row2 = ROWS.find((r) => r.key === k && (!r.shift || shift) && (!r.alt || alt));
  if (row2) return { action: row2.action };
  if (/^[1-9]$/.test(k)) return { action: "select-tab", index: Number(k) - 1 };
  return null;
}
var CTRL_KEYS = /* @__PURE__ */ new Set([..."ltwhjfpr[]=+-0123456789"]);
var CTRL_SHIFT_KEYS = /* @__PURE__ */ new Set([..."ncbrh"]);
var CTRL_ALT_KEYS = /* @__PURE__ */ new Set(["arrowleft", "arrowright", "i"]);
function routeKeydown({ key, ctrlKey, metaKey, altKey, shiftKey }) {
  if (key === "F12") return { step: "devtools" };
  if (key === "Escape") return { step: "escape" };
  if (key === "Tab" && ctrlKey && !metaKey && !altKey) return { step: "cycle", by: shiftKey ? -1 : 1 };
  if (!ctrlKey && !metaKey) return null;
  const k = String(key).toLowerCase();
  if (altKey && CTRL_ALT_KEYS.has(k)) return { step: "shortcut", key: k, shift: Boolean(shiftKey), alt: true };
  if (CTRL_KEYS.has(k) || shiftKey && CTRL_SHIFT_KEYS.has(k)) {
    return { step: "shortcut", key: k, shift: Boolean(shiftKey), alt: Boolean(altKey) };
  }
  return null;
}
function escapeAction({ popoverOpen, contextMenuOpen, suggestionsOpen: suggestionsOpen2, dialogOpen, findBarOpen, activeLoading }) {
  if (popoverOpen) return "close-popover";
  if (contextMenuOpen) return "close-context-menu";
  if (suggestionsOpen2) return "close-suggestions";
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
  const menuActions = {
    devtools: () => invoke2("browser_devtools"),
    stop_loading: () => invoke2("browser_stop"),
    pip: () => invoke2("browser_pip"),
    toggle_side_menu: () => chrome.toggleSideMenu(),
    nav_home: () => chrome.goHome(),
    toggle_bookmark: () => chrome.toggleBookmark(),
    show_bookmarks: () => focusChromeThen(() => chrome.openLibrary?.("bookmarks")),
    show_highlights: () => focusChromeThen(() => chrome.openLibrary?.("highlights")),
    cache_site: () => withSideMenuOpen(chrome, () => chrome.cacheSite?.()),
    remove_site_cache: () => withSideMenuOpen(chrome, () => chrome.removeSiteCache?.()),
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
function withSideMenuOpen(chrome, action) {
  if (!chrome.isSideMenuOpen()) chrome.toggleSideMenu();
  return action();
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
  clipboard: () => navigator.clipboard
});
var { handleShortcut, handleMenuAction } = runner;
var ESCAPE_DIALOGS = ["library-modal", "ua-modal", "auth-modal"];
function onEscape() {
  const action = escapeAction({
    popoverOpen: hooks.isSitePopoverOpen(),
    contextMenuOpen: isTabContextMenuOpen(),
    suggestionsOpen: suggestionsOpen(),
    dialogOpen: ESCAPE_DIALOGS.some((id) => byId(id)?.open),
    findBarOpen: isFindBarOpen(),
    activeLoading: Boolean(getActiveTab()?.loading)
  });
  if (action === "close-popover") hooks.closeSitePopover();
  else if (action === "close-context-menu") closeTabContextMenu();
  else if (action === "close-suggestions") closeOmniboxSuggestions();
  else if (action === "stop") invokeQuietly("browser_stop");
}
function onKeydown2(event) {
  const route = routeKeydown(event);
  if (!route) return;
  if (route.step === "escape") {
    onEscape();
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
  wireAddressBarButtons();
  wireFindBar();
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
