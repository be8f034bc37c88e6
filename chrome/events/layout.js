// Tells the host where the tab web view goes, and hides it while the chrome
// draws something it would cover.
import { invokeQuietly } from "../host.js";
import { getActiveTab } from "../state.js";
import { byId, isShown } from "../page/dom.js";
import { boundsOf } from "./bounds.js";

export function syncBounds() {
  const toolbar = byId("browser-toolbar");
  const sideMenu = byId("side-menu");
  const bounds = boundsOf(
    toolbar ? toolbar.getBoundingClientRect().height : 0,
    isShown(sideMenu),
    sideMenu ? sideMenu.getBoundingClientRect().width : 0,
  );
  return invokeQuietly("sync_browser_bounds", bounds);
}

export function syncBoundsNextFrame() {
  requestAnimationFrame(() => syncBounds());
}

const COVERING_DIALOGS = ["library-modal", "highlights-modal", "ua-modal", "auth-modal"];

function contentCovered() {
  if (COVERING_DIALOGS.some((id) => byId(id)?.open)) return true;
  return isShown(byId("tab-context-menu"));
}

export function syncWebviewVisibility() {
  if (!getActiveTab()?.isViewingPage) return;
  if (contentCovered()) {
    invokeQuietly("set_browser_visible", { visible: false });
    return;
  }
  invokeQuietly("set_browser_visible", { visible: true });
  syncBoundsNextFrame();
}

// Reports the layout now and whenever the window or the top block changes
// size.
export function watchLayout() {
  syncBounds();
  window.addEventListener("resize", () => syncBounds());
  const toolbar = byId("browser-toolbar");
  if (toolbar && typeof ResizeObserver === "function") {
    new ResizeObserver(() => syncBounds()).observe(toolbar);
  }
}
