// Turns the page's selection into a highlight when the user asks from the
// browser. Runs in the highlighter's script world, where the highlighter's
// functions are: where it runs, it saves the selection itself; elsewhere (a
// private tab) the selection goes to the browser through that world's
// channel, which the page's own scripts cannot reach, and the browser creates
// the highlight for the tab's own address.
(function () {
  if (typeof window.__orviHighlightsEvent === 'function') {
    window.__orviHighlightsEvent({ type: 'CREATE_HIGHLIGHT_FROM_SELECTION' });
    return;
  }
  // The message channel the browser opened for this script world alone.
  const CHANNEL = 'orviHighlights';
  const selection = window.getSelection ? window.getSelection() : null;
  const text = selection ? String(selection.toString()).trim() : '';
  if (!text) return;
  const query = new URLSearchParams();
  query.append('text', text);
  query.append('title', document.title || '');
  query.append('url', location.href || '');
  try {
    window.webkit.messageHandlers[CHANNEL].postMessage('redevazezir://highlight?' + query.toString());
  } catch (_) {}
})();
