// The page's life with the highlighter, from the document's start: its saved
// highlights restored when it loads and when its address changes within the
// document, the user's selections offered the toolbar, and the messages of
// the browser. What needs marks or the interface waits for the rest of the
// highlighter, which is built only then.

import { hideToolbar, listenTrusted, sendBg, state, usableSelectionRange } from './state.js';

// Changes made by the page soon after it loads (a script that renders its
// content) get the marks put in again once they have settled.
const OBSERVE_MS = 8000;
const SETTLE_MS = 350;
const SELECTION_SETTLE_MS = 10;

const WEB_ADDRESS = /^https?:/i;

let builder = null; // the highlighter's builder (build.js)

// Runs `use` with the rest of the highlighter, built first when need be; a
// build that fails leaves the page as it is.
function withHighlighter(use) {
  builder.build().then(use).catch(() => {});
}

function adoptSettings(settings) {
  state.defaultColor = settings.defaultColor || 'yellow';
  state.highlightsEnabled = settings.enabled !== false;
  if (settings.serverUrl) state.serverUrl = settings.serverUrl;
}

// A page without highlights needs no marks; one marked before may have marks
// to take away.
function markHighlights() {
  if (state.cachedHighlights.length === 0 && !builder.built()) return;
  withHighlighter((highlighter) => highlighter.applyHighlightsToDom(state.cachedHighlights));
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
      markHighlights();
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
    const highlighter = builder.built();
    if (!highlighter || state.cachedHighlights.length === 0) return;
    clearTimeout(settleTimer);
    settleTimer = setTimeout(() => highlighter.applyHighlightsToDom(state.cachedHighlights), SETTLE_MS);
  });
  observer.observe(document.body, { childList: true, subtree: true });
  setTimeout(() => observer.disconnect(), OBSERVE_MS);
}

function boot() {
  watchEarlyChanges();
  window.addEventListener('popstate', restoreIfAddressChanged);
  restoreHighlights();
}

// After a mouse-up the selection has settled. Before the highlighter is
// built, only a usable selection builds it.
function offerToolbar() {
  const highlighter = builder.built();
  if (highlighter) {
    highlighter.offerToolbar();
  } else if (usableSelectionRange()) {
    withHighlighter((built) => built.offerToolbar());
  }
}

function watchSelections() {
  listenTrusted(document, 'mouseup', (event) => {
    if (!state.highlightsEnabled) return;
    const highlighter = builder.built();
    if (highlighter && highlighter.inInterface(event.target)) return;
    setTimeout(offerToolbar, SELECTION_SETTLE_MS);
  });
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
      withHighlighter((highlighter) => highlighter.createFromSelection(msg.color));
      break;
    case 'SYNC_HIGHLIGHTS':
      restoreHighlights();
      break;
    case 'UPDATE_CONFIG':
      applyConfig(msg);
      break;
    case 'SCROLL_TO_HIGHLIGHT': {
      // Before the highlighter is built the page has no marks to scroll to.
      const highlighter = builder.built();
      if (highlighter) highlighter.scrollToHighlight(msg.id);
      break;
    }
    default:
      break;
  }
}

// Watches the user's selections at once, and restores the highlights once
// the document is parsed.
function startPageLife(highlighterBuilder) {
  builder = highlighterBuilder;
  watchSelections();
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', boot, { once: true });
  } else {
    boot();
  }
}

export { handleHostMessage, startPageLife };
