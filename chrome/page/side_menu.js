// The side menu beside the page: opened by the options button; closed by it,
// by its own close button, by Escape and by a click in the page or on the
// new-tab page.
import { hooks } from "../hooks.js";
import { listen } from "../host.js";
import { byId, show, isShown } from "./dom.js";
import { syncBoundsNextFrame } from "../events/layout.js";
import { giveKeyboardToActiveTab } from "../tabs/keyboard.js";

export function isSideMenuOpen() {
  return isShown(byId("side-menu"));
}

// The button that closed the menu, or the menu's own control that had the
// keyboard, is no place for the next letters: they go to what the tab shows.
function hideSideMenu({ giveKeyboard }) {
  show(byId("side-menu"), false);
  syncBoundsNextFrame();
  if (giveKeyboard) giveKeyboardToActiveTab();
}

export function toggleSideMenu() {
  const menu = byId("side-menu");
  if (!menu) return;
  const opening = !isShown(menu);
  show(menu, opening);
  hooks.renderSiteCachePanel();
  syncBoundsNextFrame();
  if (!opening) giveKeyboardToActiveTab();
}

export function closeSideMenu() {
  if (isSideMenuOpen()) hideSideMenu({ giveKeyboard: true });
}

// A click in the page already gave the page the keyboard.
function closeOnPageClick() {
  if (isSideMenuOpen()) hideSideMenu({ giveKeyboard: false });
}

export function wireSideMenu() {
  byId("options-btn")?.addEventListener("click", () => toggleSideMenu());
  byId("side-menu-close")?.addEventListener("click", () => closeSideMenu());
  byId("new-tab-page")?.addEventListener("mousedown", () => closeOnPageClick());
  listen("browser-page-pressed", () => closeOnPageClick());
}
