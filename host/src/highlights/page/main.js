// The highlighter: marks text on web pages in six colours with optional
// notes, keeps the marks in the cloud service through the browser, and shows
// them again on later visits.
//
// The browser runs this at the start of every document in the top-level frame
// of non-private tabs, in a script world of its own: it shares the page's
// document, but the page's scripts see none of its functions, its channel to
// the browser or the browser's replies.

import { createBridgeClient } from './bridge_client.js';
import { installDocumentHandlers } from './document_handlers.js';
import { boot, handleHostMessage } from './page_life.js';
import { state } from './state.js';
import { ui } from './ui_root.js';

// The cloud service's address the browser was given, placed here when it
// builds the script; the settings it sends later may name it again.
const CLOUD_BASE_URL = __ORVI_CLOUD_BASE_URL__;
// The message channel the browser opened for this script world alone.
const CHANNEL = 'orviHighlights';

function start() {
  if (typeof window === 'undefined' || typeof document === 'undefined') return;
  if (window.__orviHighlightsInjected) return;
  window.__orviHighlightsInjected = true;

  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers[CHANNEL];
  state.bridge = createBridgeClient({ post: (address) => channel.postMessage(address) });
  state.currentUrl = location.href;
  state.serverUrl = CLOUD_BASE_URL;
  window.__orviHighlightsReceive = (reqId, response) => state.bridge.receive(reqId, response);
  window.__orviHighlightsEvent = handleHostMessage;
  // The interface's closed shadow root, for the browser's own look at it
  // from this world; the page's scripts have no such name.
  window.__orviHighlightsInterface = () => ui.root;
  installDocumentHandlers();

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', boot, { once: true });
  } else {
    boot();
  }
}

start();
