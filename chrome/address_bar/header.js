// The header's view of the active tab (security icon, shield, clear button,
// star, zoom badge, reload/stop) and the header's own buttons.
import { invoke, invokeQuietly } from "../host.js";
import { hooks } from "../hooks.js";
import { state, getActiveTab } from "../state.js";
import { applyBrowserState } from "../events/refresh.js";
import { byId, show, setText } from "../page/dom.js";
import { drawIcon } from "./icons.js";
import { isBookmarked, reloadState, securityState, shieldState, zoomBadge } from "./header_state.js";

const TONES = { neutral: "opacity-60", success: "text-success", warning: "text-warning" };

export const addressInput = () => byId("search-input");

export function setAddressText(text) {
  const input = addressInput();
  if (input) input.value = text || "";
}

// Whether the user is in the field. From the moment they enter it (Ctrl+L, a
// click, a key) until they leave it, the field's text and selection are
// theirs alone: a page that moves its address meanwhile (a timer calling the
// history API) must neither undo their selection nor have their typing added
// to its own address. Set as they enter, before the engine has told the
// chrome's document that it has the keyboard again (Ctrl+L from a page);
// cleared when they leave. Another window taking the keyboard is no leave.
let userInField = false;

// Only while the field is the chrome's focused element: a field that never
// got the focus, or lost it without a word, leaves the bar following the page.
export const userInAddressField = () => userInField && document.activeElement === addressInput();

export function noteUserInAddressField(inField) {
  userInField = inField;
}

export function syncClearButton() {
  show(byId("search-clear"), Boolean(addressInput()?.value));
}

export function syncBookmarkStar() {
  const star = byId("bookmark-btn");
  if (!star) return;
  const marked = isBookmarked(getActiveTab(), state.browserState?.bookmarks);
  star.classList.toggle("text-warning", marked);
  star.classList.toggle("opacity-50", !marked);
  star.setAttribute("aria-pressed", String(marked));
}

export function syncZoomBadge() {
  const badge = byId("zoom-badge");
  if (!badge) return;
  const { text, hidden } = zoomBadge(getActiveTab());
  badge.textContent = text;
  show(badge, !hidden);
}

export function syncReloadButton() {
  const button = byId("nav-reload");
  if (!button) return;
  const look = reloadState(getActiveTab());
  drawIcon(button, look.kind, 16);
  button.title = look.title;
  button.setAttribute("aria-label", look.label);
}

export function syncSecurityIcon() {
  const button = byId("security-btn");
  const holder = byId("security-icon");
  const look = securityState(getActiveTab());
  if (button) button.title = look.title;
  hooks.syncSitePopover();
  if (!holder) return;
  drawIcon(holder, look.kind === "home" ? "search" : look.kind, 14);
  holder.classList.remove(...Object.values(TONES));
  holder.classList.add(TONES[look.tone]);
}

export function syncShieldUi() {
  const button = byId("shield-btn");
  const look = shieldState(getActiveTab(), state.adblockEnabled);
  const count = byId("shield-count");
  setText(count, look.count);
  if (!button) return;
  button.title = look.title;
  button.classList.toggle("text-primary", look.on);
  button.classList.toggle("opacity-50", !look.on);
}

// Brings the whole header up to date for the active tab.
export function syncHeader() {
  setAddressText(getActiveTab()?.url);
  syncClearButton();
  syncBookmarkStar();
  syncZoomBadge();
  syncReloadButton();
  syncSecurityIcon();
  syncShieldUi();
}

// Zooms the tab that is active now; the host answers the factor it applied.
export async function applyZoom(factor) {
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

export async function toggleBookmark() {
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

export function wireHeaderButtons() {
  byId("shield-btn")?.addEventListener("click", toggleAdblock);
  byId("bookmark-btn")?.addEventListener("click", () => toggleBookmark());
  byId("zoom-badge")?.addEventListener("click", () => applyZoom(1.0));
  byId("nav-reload")?.addEventListener("click", reloadOrStop);
}
