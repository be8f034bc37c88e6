// The rest of the highlighter, built after the document's start, works on
// the state that the loader made then (state.js) and left in this script
// world's global object, which the page's scripts cannot see.

const { state, sendBg, postToBrowser, hideToolbar, hidePopover, listenTrusted, elementOf, usableSelectionRange } =
  window.__orviHighlightsShared || {};

export { state, sendBg, postToBrowser, hideToolbar, hidePopover, listenTrusted, elementOf, usableSelectionRange };
