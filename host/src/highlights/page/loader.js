// The highlighter: marks text on web pages in six colours with optional
// notes, keeps the marks in the cloud service through the browser, and shows
// them again on later visits.
//
// The browser runs this loader in the top-level frame of non-private tabs,
// once a document, only when the page needs it: the page has highlights, the
// user pressed the mouse in it (a selection may follow) or the browser wants
// the selection saved. It runs in a script world of its own: it shares the
// page's document, but the page's scripts see none of its functions, its
// channel to the browser or the browser's replies. The rest of the
// highlighter comes into the same world when the page first needs it.

import { createBridgeClient } from './bridge_client.js';
import { createHighlighterBuilder } from './build.js';
import { pageAddress } from './page_address.js';
import { handleHostMessage, receiveCheck, startPageLife } from './page_life.js';
import { elementOf, hidePopover, hideToolbar, listenTrusted, sendBg, state, usableSelectionRange } from './state.js';

// The cloud service's address the browser was given, placed here when it
// builds the script; the settings it sends later may name it again.
const CLOUD_BASE_URL = __ORVI_CLOUD_BASE_URL__;
// The message channel the browser opened for this script world alone.
const CHANNEL = 'orviHighlights';

// `check`: what the browser already learnt of the page's highlights (see
// startPageLife).
function start(check) {
  if (typeof window === 'undefined' || typeof document === 'undefined') return;
  if (window.__orviHighlightsInjected) {
    // A document brought back from the back-forward cache keeps its loader,
    // which takes the browser's new look-up instead. That is the loader that
    // ran first, reached through the names it left on the window: this run
    // of the script is a second copy, whose state never booted.
    if (!check) {
      if (window.__orviHighlightsEvent) window.__orviHighlightsEvent({ type: 'SYNC_HIGHLIGHTS' });
    } else if (window.__orviHighlightsChecked) {
      window.__orviHighlightsChecked(check);
    }
    return;
  }
  window.__orviHighlightsInjected = true;

  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers[CHANNEL];
  const post = (address) => channel.postMessage(address);
  state.bridge = createBridgeClient({ post });
  state.currentUrl = pageAddress();
  state.serverUrl = CLOUD_BASE_URL;
  const builder = createHighlighterBuilder({ post });
  window.__orviHighlightsShared = {
    state, sendBg, postToBrowser: post, hideToolbar, hidePopover, listenTrusted, elementOf, usableSelectionRange,
  };
  window.__orviHighlighterBuilt = builder.ready;
  window.__orviHighlightsReceive = (reqId, response) => state.bridge.receive(reqId, response);
  window.__orviHighlightsEvent = handleHostMessage;
  window.__orviHighlightsChecked = receiveCheck;
  // The interface's closed shadow root, for the browser's own look at it
  // from this world; the page's scripts have no such name.
  window.__orviHighlightsInterface = () => {
    const highlighter = builder.built();
    return highlighter ? highlighter.interfaceRoot() : null;
  };
  startPageLife(builder, check);
}

window.__orviHighlightsStart = start;
