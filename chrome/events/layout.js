// Tells the host where the tab web view goes, and hides it while the chrome
// draws something it would cover.
import { invokeQuietly } from "../host.js";
import { getActiveTab } from "../state.js";
import { byId, isShown } from "../page/dom.js";
import { boundsOf } from "./bounds.js";
import { newTabPageSeen, drawnWhenSeen } from "../page/new_tab_lists.js";
import { syncStatusLine } from "../page/status.js";
import { anyDialogOpen } from "../page/dialog_focus.js";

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

function contentCovered() {
  if (anyDialogOpen()) return true;
  return isShown(byId("tab-context-menu"));
}

// Set while the chrome keeps the tab view hidden to show something of its own.
let tabViewHidden = false;

function newTabPageInSight() {
  return newTabPageSeen({
    viewingPage: Boolean(getActiveTab()?.isViewingPage),
    tabViewHidden,
    covered: contentCovered(),
  });
}

// The new-tab page's lists: drawn at once while the page can be seen, else
// when it next comes into sight.
export const newTabLists = drawnWhenSeen(newTabPageInSight);

// Called wherever the new-tab page may come into sight (the active tab
// changes or leaves its page, the tab view is hidden), before the host is
// told, so the page is up to date in the frame it shows.
export function syncNewTabPage() {
  syncStatusLine();
  if (newTabPageInSight()) newTabLists.flush();
}

// Every hiding and showing of the tab view for the chrome's own use goes
// through these two.
export async function hideTabView() {
  tabViewHidden = true;
  syncNewTabPage();
  if (getActiveTab()?.isViewingPage) await invokeQuietly("set_browser_visible", { visible: false });
}

export function showTabView() {
  tabViewHidden = false;
  if (!getActiveTab()?.isViewingPage) return;
  invokeQuietly("set_browser_visible", { visible: true });
  syncBoundsNextFrame();
}

export function syncWebviewVisibility() {
  if (contentCovered()) hideTabView();
  else showTabView();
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
