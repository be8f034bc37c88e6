// Keeps the active tab's chip wholly in sight: after a switch, while the
// chips settle around it (a favicon that fails to load drops out, a spinner
// gives way to a title), and whenever the strip changes size with the
// window. Once the user turns the wheel over the strip, the strip stays where
// the wheel put it until the next switch or change of size.
import { getActiveTab } from "../state.js";
import { offsetToReveal } from "./strip_scroll.js";

let following = true;
let revealedTabId = null;
// The chips' observer is given the new chips at each redraw of the strip.
let chipSizes = null;
let stripSize = null;

function activeChip(strip) {
  const id = getActiveTab()?.id;
  return [...strip.children].find((child) => child.dataset.tabId === id) ?? null;
}

function reveal(strip) {
  const node = activeChip(strip);
  if (!node) return;
  const view = strip.getBoundingClientRect();
  const box = node.getBoundingClientRect();
  const start = box.left - view.left + strip.scrollLeft;
  // Scroll offsets may be whole pixels: round towards showing the chip.
  strip.scrollLeft = offsetToReveal(Math.floor(start), Math.ceil(start + box.width), strip.scrollLeft, strip.clientWidth);
}

export function followActiveChip(strip) {
  chipSizes = new ResizeObserver(() => {
    if (following) reveal(strip);
  });
  stripSize = new ResizeObserver(() => {
    following = true;
    reveal(strip);
  });
  stripSize.observe(strip);
  strip.addEventListener("wheel", () => {
    following = false;
  }, { passive: true });
}

// After the strip's chips were built anew.
export function chipsRedrawn(strip) {
  const id = getActiveTab()?.id;
  if (id !== revealedTabId) {
    revealedTabId = id;
    following = true;
  }
  if (following) reveal(strip);
  if (!chipSizes) return;
  chipSizes.disconnect();
  for (const chip of strip.children) chipSizes.observe(chip);
}
