// Turns the page's selection into a highlight when the user asks from the
// browser. Where the highlighter runs, it saves the selection itself;
// elsewhere the selection goes to the browser, which creates the highlight.
(function () {
  if (typeof window.__orviHighlightsEvent === 'function') {
    window.__orviHighlightsEvent({ type: 'CREATE_HIGHLIGHT_FROM_SELECTION' });
    return;
  }
  const selection = window.getSelection ? window.getSelection() : null;
  const text = selection ? String(selection.toString()).trim() : '';
  if (!text) return;
  const query = new URLSearchParams();
  query.append('text', text);
  query.append('title', document.title || '');
  query.append('url', location.href || '');
  try {
    window.location.href = 'redevazezir://highlight?' + query.toString();
  } catch (_) {}
})();
