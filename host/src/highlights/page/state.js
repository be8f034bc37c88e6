// What the highlighter keeps for one document, and the few operations on it
// that every part of the interface uses.

const state = {
  toolbarEl: null, // the open selection toolbar
  popoverEl: null, // the open mark popover
  activeRange: null, // a copy of the selection the toolbar was opened for
  cachedHighlights: [], // as last received, with highlights made here in front
  currentUrl: '', // the address the highlights were last restored for
  defaultColor: 'yellow',
  highlightsEnabled: true, // false: no selection toolbar
  serverUrl: '', // base of the address the popover's "Cloud" button opens
  bridge: null, // the client of the bridge to the browser
};

// The browser's reply to one request; fails with "Request timed out".
function sendBg(message) {
  return state.bridge.send(message);
}

function removeElement(element) {
  if (element && element.isConnected) element.remove();
}

function hideToolbar() {
  removeElement(state.toolbarEl);
  state.toolbarEl = null;
}

function hidePopover() {
  removeElement(state.popoverEl);
  state.popoverEl = null;
}

// Listens to the user's own input only: events that the page's scripts make
// up (element.click(), dispatchEvent) are not.
function listenTrusted(target, type, handler) {
  target.addEventListener(type, (event) => {
    if (event.isTrusted) handler(event);
  });
}

const MAX_SELECTION_LENGTH = 10000;

// The selection's range when it holds text the toolbar may offer to save:
// not empty, not only white space, and not over the length limit.
function usableSelectionRange() {
  const selection = window.getSelection();
  if (!selection || selection.isCollapsed || selection.rangeCount === 0) return null;
  const text = selection.toString().trim();
  if (!text || text.length > MAX_SELECTION_LENGTH) return null;
  return selection.getRangeAt(0);
}

// The element of an event target or node (a text node's parent).
function elementOf(node) {
  if (!node) return null;
  return node.nodeType === 1 ? node : node.parentElement;
}

export { state, sendBg, hideToolbar, hidePopover, listenTrusted, elementOf, usableSelectionRange };
