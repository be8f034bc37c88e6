// The page's life with the highlighter: its saved highlights restored when it
// loads and when its address changes within the document, and the messages
// of the browser.

import { applyHighlightsToDom } from './reconcile.js';
import { saveSelectionHighlight } from './save.js';
import { scrollToHighlight } from './scroll.js';
import { hideToolbar, sendBg, state } from './state.js';
import { showToast } from './toast.js';

// Changes made by the page soon after it loads (a script that renders its
// content) get the marks put in again once they have settled.
const OBSERVE_MS = 8000;
const SETTLE_MS = 350;

const WEB_ADDRESS = /^https?:/i;

function adoptSettings(settings) {
  state.defaultColor = settings.defaultColor || 'yellow';
  state.highlightsEnabled = settings.enabled !== false;
  if (settings.serverUrl) state.serverUrl = settings.serverUrl;
}

// Fetches the settings and the page's highlights and marks them. A failed
// request ends it silently; without settings the highlights are not marked.
async function restoreHighlights() {
  if (!WEB_ADDRESS.test(location.href)) return;
  try {
    // Both requests go out at once: the list does not depend on the settings,
    // and waiting for one reply before asking for the other would put a
    // second round trip through the browser between the load and the marks.
    const settingsReply = sendBg({ type: 'GET_STATE' });
    const pageReply = sendBg({ type: 'GET_PAGE_HIGHLIGHTS', url: location.href });
    pageReply.catch(() => {});
    const settings = await settingsReply;
    if (settings && settings.ok === true && settings.state && typeof settings.state === 'object') {
      adoptSettings(settings.state);
    }
    const page = await pageReply;
    if (page && page.ok === true && Array.isArray(page.highlights)) {
      state.cachedHighlights = page.highlights;
      applyHighlightsToDom(state.cachedHighlights);
    }
  } catch (_) {
    // Time-outs and failures to send: the highlights stay as they were.
  }
}

function restoreIfAddressChanged() {
  if (location.href === state.currentUrl) return false;
  state.currentUrl = location.href;
  restoreHighlights();
  return true;
}

function watchEarlyChanges() {
  if (!document.body || typeof MutationObserver !== 'function') return;
  let settleTimer = null;
  const observer = new MutationObserver(() => {
    if (restoreIfAddressChanged()) return;
    if (state.cachedHighlights.length === 0) return;
    clearTimeout(settleTimer);
    settleTimer = setTimeout(() => applyHighlightsToDom(state.cachedHighlights), SETTLE_MS);
  });
  observer.observe(document.body, { childList: true, subtree: true });
  setTimeout(() => observer.disconnect(), OBSERVE_MS);
}

// Nothing is put into the page here: the style sheet comes with the first
// mark, the interface with the first thing shown.
function boot() {
  watchEarlyChanges();
  window.addEventListener('popstate', restoreIfAddressChanged);
  restoreHighlights();
}

function createFromSelection(color) {
  const selection = window.getSelection();
  if (!selection || selection.isCollapsed || selection.rangeCount === 0) {
    showToast('Select text on the page first.', true);
    return;
  }
  const chosen = typeof color === 'string' && color ? color : state.defaultColor;
  saveSelectionHighlight(selection.getRangeAt(0).cloneRange(), chosen, '');
}

function applyConfig(msg) {
  if (msg.defaultColor) state.defaultColor = msg.defaultColor;
  if (typeof msg.enabled === 'boolean') {
    state.highlightsEnabled = msg.enabled;
    if (!msg.enabled) hideToolbar();
  }
}

// A message of the browser; one without a known type is ignored.
function handleHostMessage(msg) {
  if (!msg || typeof msg !== 'object') return;
  switch (msg.type) {
    case 'CREATE_HIGHLIGHT_FROM_SELECTION':
      createFromSelection(msg.color);
      break;
    case 'SYNC_HIGHLIGHTS':
      restoreHighlights();
      break;
    case 'UPDATE_CONFIG':
      applyConfig(msg);
      break;
    case 'SCROLL_TO_HIGHLIGHT':
      scrollToHighlight(msg.id);
      break;
    default:
      break;
  }
}

export { boot, handleHostMessage };
