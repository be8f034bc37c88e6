// Draws the tab strip from the tab list and takes the chips' clicks, middle
// clicks, right clicks and drags.
import { state } from "../state.js";
import { byId, el } from "../page/dom.js";
import { tabLabel, tabIconUrl, moveTab } from "./model.js";
import { wheelScrollBy } from "./strip_scroll.js";
import { followActiveChip, chipsRedrawn } from "./strip_reveal.js";
import { icon } from "../address_bar/icons.js";

// Set by the entry: what the chips' input does.
const actions = { switchTo: () => {}, close: () => {}, openMenu: () => {}, persist: () => {} };

export function wireTabStrip(handlers) {
  Object.assign(actions, handlers);
  const strip = byId("tabs-container");
  if (!strip) return;
  strip.addEventListener("wheel", scrollByWheel, { passive: false });
  followActiveChip(strip);
}

// Most mice have only the up-and-down wheel: over a strip that overflows, it
// scrolls the strip sideways.
function scrollByWheel(event) {
  const strip = event.currentTarget;
  if (strip.scrollWidth <= strip.clientWidth) return;
  const by = wheelScrollBy(event, strip.clientWidth);
  if (!by) return;
  event.preventDefault();
  strip.scrollLeft += by;
}

const CHIP = "tab-chip group flex items-center gap-1.5 max-w-44 min-w-0 shrink-0 h-7 px-2.5 rounded-field text-xs cursor-pointer select-none border";
const CHIP_ACTIVE = "bg-base-100 border-base-300 shadow-sm text-base-content";
const CHIP_ACTIVE_PRIVATE = "bg-primary/15 border-primary/60 text-base-content";
const CHIP_INACTIVE = "border-transparent opacity-60 hover:opacity-90 hover:bg-base-100/60";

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

// A mark drawn beside the label, named for those who cannot see it.
function mark(name, className, label) {
  const holder = el("span", `${className} inline-flex shrink-0`);
  holder.setAttribute("role", "img");
  holder.setAttribute("aria-label", label);
  holder.append(icon(name, 12));
  return holder;
}

function chip(tab) {
  const active = tab.id === state.activeTabId;
  const node = el("div", `${CHIP} ${active ? (tab.isPrivate ? CHIP_ACTIVE_PRIVATE : CHIP_ACTIVE) : CHIP_INACTIVE}`);
  node.draggable = true;
  node.dataset.tabId = tab.id;
  node.setAttribute("role", "tab");
  node.setAttribute("aria-selected", String(active));
  if (tab.pinned) node.append(mark("pin", "tab-pin", "Pinned"));
  const icon = favicon(tab);
  if (icon) node.append(icon);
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

export function renderTabs() {
  const container = byId("tabs-container");
  if (!container) return;
  container.replaceChildren(...state.tabs.map(chip));
  chipsRedrawn(container);
}
