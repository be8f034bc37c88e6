// The find bar under the header. It keeps its text while closed.
import { invokeQuietly } from "../host.js";
import { byId, show, isShown } from "./dom.js";
import { syncBoundsNextFrame } from "../events/layout.js";

export function isFindBarOpen() {
  return isShown(byId("find-bar"));
}

// Opens (true), closes (false) or toggles (nothing) the bar.
export function toggleFindBar(open) {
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

export function wireFindBar() {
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
