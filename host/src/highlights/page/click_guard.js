// The checks before the highlighter acts on a press of one of its controls.
// The page cannot click them, but it can still try to make the user do so
// unknowingly: by making the interface invisible or see-through, by moving
// or resizing it under the pointer, or by covering it with something of its
// own. An action runs only when the control was drawn plainly, where it was
// put, long enough for the user to have seen it, and the click came from
// the user's pointer on it.

import { inInterface, stillOnTop, ui } from './ui_root.js';

// How long a panel stands still where it is seen before its controls act.
const STILL_BEFORE_ACTION_MS = 300;
// Rounding of layout positions.
const TOLERANCE_PX = 1;

// Where each shown panel was put, in document coordinates, and when.
const placements = new WeakMap();

function documentRect(el) {
  const r = el.getBoundingClientRect();
  return { left: r.left + window.scrollX, top: r.top + window.scrollY, width: r.width, height: r.height };
}

// To be called once a panel is placed, and again after it changed its own size.
function notePlaced(panel) {
  placements.set(panel, { rect: documentRect(panel), at: performance.now() });
}

function near(a, b) {
  return Math.abs(a - b) <= TOLERANCE_PX;
}

function samePlace(a, b) {
  return near(a.left, b.left) && near(a.top, b.top) && near(a.width, b.width) && near(a.height, b.height);
}

// An element drawn as it is, with nothing that hides, fades, moves or
// distorts it.
function drawnPlainly(el, allowTransform) {
  const style = getComputedStyle(el);
  if (style.display === 'none' || style.visibility !== 'visible' || Number(style.opacity) < 1) return false;
  if (style.filter !== 'none' || (!allowTransform && style.transform !== 'none')) return false;
  if (style.clipPath && style.clipPath !== 'none') return false;
  const mask = style.maskImage || style.webkitMaskImage;
  if (mask && mask !== 'none') return false;
  return !style.mixBlendMode || style.mixBlendMode === 'normal';
}

// The host and the root element as the page may have styled them, and every
// element of ours from the control up (whose own transforms, such as a
// swatch's growth on hover, are ours).
function interfaceDrawnPlainly(control) {
  if (!drawnPlainly(ui.host, false) || !drawnPlainly(document.documentElement, false)) return false;
  for (let el = control; el && el !== ui.root; el = el.parentNode) {
    if (el.nodeType === 1 && !drawnPlainly(el, true)) return false;
  }
  return true;
}

function panelOf(control) {
  for (let el = control; el && el !== ui.root; el = el.parentNode) {
    if (placements.has(el)) return el;
  }
  return null;
}

// The panel stands where it was put, at its size, and has been seen there
// for a moment, the page not having scrolled it under the pointer since.
function panelSettled(panel) {
  const placed = panel && placements.get(panel);
  if (!placed || !samePlace(placed.rect, documentRect(panel))) return false;
  return performance.now() - Math.max(placed.at, ui.movedAt) >= STILL_BEFORE_ACTION_MS;
}

// The pointer is on the control, and nothing of the page lies over it.
function pointerOn(control, event) {
  const x = event.clientX;
  const y = event.clientY;
  const r = control.getBoundingClientRect();
  if (!(x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)) return false;
  if (document.elementFromPoint(x, y) !== ui.host) return false;
  const hit = ui.root.elementFromPoint(x, y);
  return Boolean(hit) && control.contains(hit);
}

// Whether `event` is the user's own click on `control`, with the pointer.
function userClicked(control, event) {
  if (!event.isTrusted || !inInterface(control) || !stillOnTop()) return false;
  if (!interfaceDrawnPlainly(control)) return false;
  const panel = panelOf(control);
  if (!panelSettled(panel)) return false;
  return pointerOn(control, event);
}

// Listens to clicks on one of the interface's controls that pass the checks.
function onUserClick(control, handler) {
  control.addEventListener('click', (event) => {
    event.stopPropagation();
    if (userClicked(control, event)) handler(event);
  });
}

export { notePlaced, onUserClick };
