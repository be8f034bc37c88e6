// The bookmarks bar under the toolbar and the new-tab page's chips and
// controls.
import { invokeQuietly } from "../../host.js";
import { hooks } from "../../hooks.js";
import { state } from "../../state.js";
import { byId, show, el, replaceChildrenFrom } from "../../page/dom.js";
import { syncBoundsNextFrame, newTabLists } from "../../events/layout.js";
import { CLOUD_BASE_URL } from "../../config.js";
import { NEW_TAB_BOOKMARKS, NEW_TAB_HISTORY, bookmarkBarText, bookmarkChipText, historyChipText } from "./library_rules.js";

const GOOGLE_HOME = "https://www.google.com";

const listOf = (v) => (Array.isArray(v) ? v : []);

function chip(className, text, address) {
  const node = el("button", className, text);
  node.type = "button";
  node.title = typeof address === "string" ? address : "";
  node.addEventListener("click", () => {
    if (typeof address === "string" && address) hooks.navigate(address);
  });
  return node;
}

export function renderBookmarksBar(bookmarks = state.browserState?.bookmarks) {
  const list = listOf(bookmarks);
  replaceChildrenFrom(byId("bookmarks-bar"), list, () =>
    list.map((b) => chip("btn btn-ghost btn-xs font-normal shrink-0 max-w-48 truncate", bookmarkBarText(b), b?.url)),
  );
}

// One of the new-tab page's chip lists, in the element `id`: its first
// `most` items, the element hidden while the list is empty.
function drawChips(list, id, items, most, chipOf) {
  newTabLists.draw(list, () => {
    const chips = byId(id);
    show(chips, items.length > 0);
    const shown = items.slice(0, most);
    replaceChildrenFrom(chips, shown, () => shown.map(chipOf));
  });
}

export function renderBookmarks(bookmarks = state.browserState?.bookmarks) {
  hooks.syncBookmarkStar();
  const list = listOf(bookmarks);
  renderBookmarksBar(list);
  drawChips("bookmarks", "bookmarks-list", list, NEW_TAB_BOOKMARKS, (b) =>
    chip("btn btn-sm font-normal max-w-56 truncate", bookmarkChipText(b), b?.url),
  );
}

export function renderHistory(history = state.browserState?.history) {
  const list = listOf(history).filter((a) => typeof a === "string");
  drawChips("history", "recent-history", list, NEW_TAB_HISTORY, (address) =>
    chip("btn btn-sm btn-ghost font-normal max-w-56 truncate", historyChipText(address), address),
  );
}

export function setBookmarksBarVisible(visible, store = true) {
  const changed = state.bookmarksBarVisible !== Boolean(visible);
  state.bookmarksBarVisible = Boolean(visible);
  show(byId("bookmarks-bar"), state.bookmarksBarVisible);
  // Every state reply passes through here; the tabs move only when the bar
  // really appears or goes.
  if (changed) syncBoundsNextFrame();
  if (store) invokeQuietly("set_bookmarks_bar", { visible: state.bookmarksBarVisible });
}

export function wireNewTabPage() {
  byId("home-search-form")?.addEventListener("submit", (event) => {
    event.preventDefault();
    hooks.navigate(byId("home-search-input")?.value ?? "");
  });
  const quickLinks = { cloud: CLOUD_BASE_URL, google: GOOGLE_HOME };
  for (const link of document.querySelectorAll("[data-quick-url]")) {
    link.addEventListener("click", () => hooks.navigate(quickLinks[link.dataset.quickUrl] ?? ""));
  }
}
