// Opens a web link in a new tab when the user clicks it with the middle
// button, or with the primary one while Ctrl is held. The browser runs this
// in a script world of its own when the user presses such a button in the
// page, once a document, before the page sees the press. It acts only on the
// user's own clicks, and tells the browser through that world's channel,
// which the page's own scripts cannot reach.
(function () {
  if (window.__orviNewTabLinks) return;
  window.__orviNewTabLinks = true;
  // The message channel the browser opened for this script world alone.
  const CHANNEL = 'orviNewTabLinks';
  function onClick(event) {
    if (!event.isTrusted) return;
    const middle = event.type === 'auxclick' && event.button === 1;
    const modified = event.type === 'click' && event.button === 0 && (event.metaKey || event.ctrlKey);
    if (!middle && !modified) return;
    const target = event.target;
    if (!target || typeof target.closest !== 'function') return;
    const link = target.closest('a[href]');
    if (!link || !link.href) return;
    if (!/^https?:/i.test(link.href)) return;
    event.preventDefault();
    event.stopPropagation();
    try {
      window.webkit.messageHandlers[CHANNEL].postMessage('redevazezir://open-tab?url=' + encodeURIComponent(link.href));
    } catch (_) {}
  }
  window.addEventListener('click', onClick, true);
  window.addEventListener('auxclick', onClick, true);
})();
