// Where the highlighter's own interface (toolbar, popover, toast) lives: a
// closed shadow root made from this script world. The page's scripts can
// neither reach into it, nor read its fields, nor click its buttons. Only its
// host element stands in the page's document: its look is pinned by inline
// !important declarations, which no style sheet of the page outranks, any
// change the page makes to its attributes is noticed, and it is shown in the
// top layer, above everything the page draws in its own layers. It is made
// when something is first shown, never at a page's start.

import { HIGHLIGHT_CSS } from './style_sheet.js';

const HOST_STYLE = [
  'all: initial', 'display: block', 'position: absolute', 'top: 0', 'left: 0', 'width: 0', 'height: 0',
  'margin: 0', 'padding: 0', 'border: 0', 'overflow: visible', 'background: transparent', 'z-index: 2147483647',
].map((declaration) => declaration + ' !important').join('; ');

const ui = {
  host: null, // the host element in the page's document
  root: null, // its closed shadow root, known to this world alone
  tampered: false, // the page changed the host's attributes
  raisedWith: new Set(), // the page's top-layer elements when ours was last raised
  topLayerChanged: false, // the page has shown or closed one since
  movedAt: 0, // when the interface was last raised, the page scrolled or the viewport changed size
};

function topLayerSupported(host) {
  return typeof host.showPopover === 'function';
}

// The page's elements in the top layer that this world can see.
function foreignTopLayer() {
  const found = new Set();
  for (const selector of [':modal', ':popover-open']) {
    try {
      for (const el of document.querySelectorAll(selector)) if (el !== ui.host) found.add(el);
    } catch (_) {
      // An engine without the selector has nothing of that kind either.
    }
  }
  if (document.fullscreenElement) found.add(document.fullscreenElement);
  return found;
}

let watching = false;

// What the page does that may cover or move the interface under the pointer.
function watchThePage() {
  if (watching) return;
  watching = true;
  const topLayerEvent = (event) => {
    if (event.target !== ui.host) ui.topLayerChanged = true;
  };
  for (const type of ['toggle', 'close', 'fullscreenchange']) document.addEventListener(type, topLayerEvent, true);
  const moved = () => {
    ui.movedAt = performance.now();
  };
  window.addEventListener('scroll', moved, { capture: true, passive: true });
  window.addEventListener('resize', moved, { passive: true });
}

function makeHost() {
  const parent = document.documentElement;
  if (!parent) return null;
  const host = document.createElement('div');
  host.setAttribute('style', HOST_STYLE);
  if (topLayerSupported(host)) host.setAttribute('popover', 'manual');
  const root = host.attachShadow({ mode: 'closed' });
  const style = document.createElement('style');
  style.textContent = HIGHLIGHT_CSS;
  root.appendChild(style);
  parent.appendChild(host);
  new MutationObserver(() => {
    if (ui.host === host) ui.tampered = true;
  }).observe(host, { attributes: true });
  ui.host = host;
  ui.root = root;
  ui.tampered = false;
  watchThePage();
  return root;
}

function hostIntact() {
  return Boolean(ui.host) && !ui.tampered && ui.host.parentNode === document.documentElement;
}

// The shadow root to show something in, made afresh when the page has
// removed, moved or restyled the old one's host.
function uiRoot() {
  if (hostIntact()) return ui.root;
  if (ui.host && ui.host.isConnected) ui.host.remove();
  ui.host = null;
  ui.root = null;
  return makeHost();
}

// Puts the interface above whatever the page has put in the top layer so far.
function raiseInterface() {
  const host = ui.host;
  if (!host) return;
  if (topLayerSupported(host)) {
    try {
      if (host.matches(':popover-open')) host.hidePopover();
      host.showPopover();
    } catch (_) {
      // Not raised: the checks before an action refuse it.
    }
  }
  ui.raisedWith = foreignTopLayer();
  ui.topLayerChanged = false;
  // What was covered until now appears: it counts as just shown.
  ui.movedAt = performance.now();
}

// Whether the interface is still above everything the page draws: raised,
// and no element of the page put in the top layer since.
function stillOnTop() {
  const host = ui.host;
  if (!hostIntact()) return false;
  if (!topLayerSupported(host)) return true;
  if (!host.matches(':popover-open') || ui.topLayerChanged) return false;
  for (const el of foreignTopLayer()) if (!ui.raisedWith.has(el)) return false;
  return true;
}

// Whether a node lies in the highlighter's own interface; an event that
// comes from inside it reaches the document with the host as its target.
function inInterface(node) {
  if (!node || !ui.host) return false;
  return node === ui.host || (typeof node.getRootNode === 'function' && node.getRootNode() === ui.root);
}

export { ui, uiRoot, raiseInterface, stillOnTop, inInterface };
