// Forwards the browser's keyboard shortcuts, which a focused page would
// otherwise keep. Runs at the start of every document in a tab's top-level
// frame, in the script world of the browser's own that the highlighter uses
// too, and speaks only through that world's channel: a page's own script can
// neither post a shortcut nor make one of its own key events count, so it
// cannot press the browser's keys.
(function () {
  if (window.__orviShortcutsWrapped) return;
  window.__orviShortcutsWrapped = true;
  // The message channel the browser opened for this script world alone.
  const CHANNEL = 'orviHighlights';
  const FORWARDED = new Set(['w', 't', 'l', 'f', 'r', 'h', 'j', 'p', '[', ']', '=', '+', '-',
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9']);
  window.addEventListener('keydown', function (event) {
    if (!event.isTrusted) return;
    if (!event.metaKey && !event.ctrlKey) return;
    const key = (event.key || '').toLowerCase();
    if (!FORWARDED.has(key) && !(event.shiftKey && (key === 'n' || key === 'c'))) return;
    event.preventDefault();
    event.stopPropagation();
    const query = new URLSearchParams();
    query.append('key', key);
    query.append('shift', event.shiftKey ? '1' : '0');
    try {
      window.webkit.messageHandlers[CHANNEL].postMessage('redevazezir://shortcut?' + query.toString());
    } catch (_) {}
  }, true);
})();
