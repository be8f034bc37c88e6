// The page's life with the highlighter, from when the browser runs the loader:
// its saved highlights restored when it loads and when its address changes
// within the document, the user's selections offered the toolbar, and the
// messages of the browser. What needs marks or the interface waits for the
// rest of the highlighter, which is built only then.

import { pageAddress } from './page_address.js';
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

function adoptSettingsReply(reply) {
  if (reply && reply.ok === true && reply.state && typeof reply.state === 'object') adoptSettings(reply.state);
}

function adoptPageReply(reply) {
  if (reply && reply.ok === true && Array.isArray(reply.highlights)) {
    state.cachedHighlights = reply.highlights;
    markHighlights();
  }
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
    const pageReply = sendBg({ type: 'GET_PAGE_HIGHLIGHTS', url: pageAddress() });
    pageReply.catch(() => {});
    adoptSettingsReply(await settingsReply);
    adoptPageReply(await pageReply);
  } catch (_) {
    // Time-outs and failures to send: the highlights stay as they were.
  }
}

// The browser's own look at the document's highlights when it committed,
// with the replies it got: the same as restoring, without asking again. A
// page whose address changed since then is restored afresh.
function adoptCheck(check) {
  if (check.url !== pageAddress()) {
    restoreHighlights();
    return;
  }
  adoptSettingsReply(check.settings);
  adoptPageReply(check.page);
}

// A new fragment alone is the same page, whose marks stay as they are.
function restoreIfAddressChanged() {
  if (pageAddress() === state.currentUrl) return false;
  state.currentUrl = pageAddress();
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

// What the browser said of the document's highlights when the loader ran:
// its check, `{ pending: true }` while it was still asking, or null when it
// did not ask (the loader then asks itself).
let startCheck = null;
let booted = false;

function boot() {
  booted = true;
  watchEarlyChanges();
  window.addEventListener('popstate', restoreIfAddressChanged);
  if (!startCheck) {
    restoreHighlights();
  } else if (!startCheck.pending) {
    adoptCheck(startCheck);
  }
}

// The browser's check that was still under way when the loader ran.
function receiveCheck(check) {
  if (!check || typeof check !== 'object' || check.pending) return;
  if (booted) {
    adoptCheck(check);
  } else {
    startCheck = check;
  }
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
// the document is parsed, from the browser's `check` when it has one.
function startPageLife(highlighterBuilder, check) {
  builder = highlighterBuilder;
  startCheck = check && typeof check === 'object' ? check : null;
  watchSelections();
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', boot, { once: true });
  } else {
    boot();
  }
}

export { handleHostMessage, receiveCheck, startPageLife };
