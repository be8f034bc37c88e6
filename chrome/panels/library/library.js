// The library dialog: history, downloads, bookmarks and highlights, one list
// at a time, each under a filter of its own that starts empty with every
// opening: a filter typed for one list never hides the items of another, nor
// those of a later visit.
import { invoke, invokeQuietly } from "../../host.js";
import { hooks } from "../../hooks.js";
import { state } from "../../state.js";
import { byId, show, el } from "../../page/dom.js";
import { applyBrowserState, refreshState } from "../../events/refresh.js";
import { syncWebviewVisibility } from "../../events/layout.js";
import { giveKeyboardBack } from "../../page/dialog_focus.js";
import { swatchOf } from "../highlights/highlight_rules.js";
import { renderHistory, renderBookmarks } from "./bookmarks.js";
import { keptRows, showRows } from "../kept_rows.js";
import {
  LIBRARY_LISTS,
  EMPTY_TEXTS,
  listOf,
  searchTexts,
  matchingEntries,
  highlightsOf,
  highlightFields,
  downloadTitle,
  downloadSecondLine,
} from "./library_rules.js";

const dialog = () => byId("library-modal");
const isOpen = () => Boolean(dialog()?.open);

// The filter text of each list for as long as the dialog stays open; the
// filter field shows the active list's.
const filterTexts = new Map();
const filterField = () => byId("library-filter");

function closeAndOpen(address) {
  dialog()?.close();
  if (address) hooks.navigate(address);
}

function button(className, text, onClick) {
  const node = el("button", className, text);
  node.type = "button";
  node.addEventListener("click", onClick);
  return node;
}

function historyRow(address) {
  return button("btn btn-ghost btn-sm justify-start w-full truncate font-normal", address, () => closeAndOpen(address));
}

function downloadRow(record) {
  const row = el("div", "flex items-center gap-2 py-1");
  const text = el("div", "flex-1 min-w-0");
  text.append(el("div", "truncate font-medium", downloadTitle(record)), el("div", "truncate text-xs opacity-70", downloadSecondLine(record)));
  row.append(text);
  const path = typeof record?.path === "string" ? record.path : "";
  if (path) {
    row.append(
      button("btn btn-xs", "Open", () => invokeQuietly("open_download", { path })),
      button("btn btn-xs", "Show in Folder", () => invokeQuietly("reveal_download", { path })),
    );
  }
  return row;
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
  const row = el("div", "flex items-center gap-2");
  const open = button(
    "btn btn-ghost btn-sm flex-1 min-w-0 justify-start truncate font-normal",
    `★ ${bookmark?.title ?? ""} — ${bookmark?.url ?? ""}`,
    () => closeAndOpen(bookmark?.url),
  );
  row.append(open, button("btn btn-ghost btn-xs", "Remove", () => removeBookmark(bookmark)));
  return row;
}

async function deleteHighlight(id) {
  try {
    await invoke("delete_highlight", { id: Number(id) });
    await loadHighlights();
    hooks.updateHighlightsBadge();
    await invokeQuietly("sync_active_highlights");
  } catch {
    // The deletion chain ends quietly.
  }
}

function highlightRow(record) {
  const h = highlightFields(record);
  const row = el("div", "flex items-start gap-2 py-1");
  const dot = el("span", "mt-1.5 inline-block size-2.5 shrink-0 rounded-full");
  dot.style.backgroundColor = swatchOf(record?.color);
  const body = el("div", "flex-1 min-w-0");
  body.append(el("div", "italic", `“${h.quote}”`));
  if (h.note) body.append(el("div", "text-sm opacity-80", h.note));
  body.append(button("link link-hover text-xs opacity-70 truncate block max-w-full text-left", `${h.title || h.url} — ${h.url}`, () => closeAndOpen(h.url)));
  row.append(dot, body);
  if (record?.id !== undefined && record?.id !== null) {
    const remove = button("btn btn-ghost btn-xs btn-square", "✕", () => deleteHighlight(record.id));
    remove.title = "Delete highlight";
    row.append(remove);
  }
  return row;
}

const ROWS = { history: historyRow, downloads: downloadRow, bookmarks: bookmarkRow, highlights: highlightRow };

// Each list's rows, built once per change of its items.
const keptLists = Object.fromEntries(
  LIBRARY_LISTS.map((list) => [list, keptRows(ROWS[list], (item) => searchTexts(list, item))]),
);
const emptyLines = {};
const emptyLine = (list) => (emptyLines[list] ??= el("div", "py-6 text-center text-sm opacity-60", EMPTY_TEXTS[list]));

function sourceOf(list) {
  if (list === "highlights") return state.highlightsCache;
  return state.browserState?.[list];
}

export function renderLibraryList() {
  const list = state.activeLibraryTab;
  for (const tabButton of dialog()?.querySelectorAll("[data-lib-tab]") ?? []) {
    const active = tabButton.dataset.libTab === list;
    tabButton.classList.toggle("btn-primary", active);
    tabButton.classList.toggle("btn-ghost", !active);
  }
  show(byId("library-clear-history"), list === "history");
  show(byId("library-clear-downloads"), list === "downloads");
  const container = byId("library-list");
  if (!container) return;
  const entries = keptLists[list](listOf(sourceOf(list)));
  const rows = matchingEntries(entries, filterField()?.value).map((entry) => entry.row);
  showRows(container, rows.length ? rows : [emptyLine(list)]);
}

export function renderLibraryIfOpen() {
  if (isOpen()) renderLibraryList();
}

export async function loadHighlights() {
  try {
    state.highlightsCache = highlightsOf(await invoke("list_highlights", { url: null }));
  } catch {
    state.highlightsCache = [];
  }
  if (isOpen() && state.activeLibraryTab === "highlights") renderLibraryList();
}

// The library's list of all highlights, asked for again only while it is
// shown: opening it asks anyway.
export async function reloadShownHighlights() {
  if (isOpen() && state.activeLibraryTab === "highlights") await loadHighlights();
}

function showList(list) {
  state.activeLibraryTab = list;
  const field = filterField();
  if (field) field.value = filterTexts.get(list) ?? "";
}

export async function openLibrary(list = "history") {
  if (!isOpen()) filterTexts.clear();
  showList(LIBRARY_LISTS.includes(list) ? list : "history");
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

export function wireLibrary() {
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
