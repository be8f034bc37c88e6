// The side menu beside the page: opened by the options button.
import { hooks } from "../hooks.js";
import { byId, show, isShown } from "./dom.js";
import { syncBoundsNextFrame } from "../events/layout.js";

export function isSideMenuOpen() {
  return isShown(byId("side-menu"));
}

export function toggleSideMenu() {
  const menu = byId("side-menu");
  if (!menu) return;
  show(menu, !isShown(menu));
  hooks.renderSiteCachePanel();
  syncBoundsNextFrame();
}

export function closeSideMenu() {
  show(byId("side-menu"), false);
  syncBoundsNextFrame();
}

export function wireSideMenu() {
  byId("options-btn")?.addEventListener("click", () => toggleSideMenu());
  byId("side-menu-close")?.addEventListener("click", () => closeSideMenu());
}
