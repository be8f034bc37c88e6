// Hands the browser what the tab's top-level document asks of it: its
// notifications and its failed passkey requests, which the bootstrap script
// raises as "orvi-page-request" events on the window. It runs at the start of
// every top-level document, in a script world of the browser's own, whose
// channel the page's own scripts cannot reach. Frames inside the page run
// neither script, and one of another site cannot raise an event on this
// window: what arrives comes from the top-level document.
(function () {
  if (window.__orviPageRequests) return;
  window.__orviPageRequests = true;
  // The message channel the browser opened for this script world alone.
  const CHANNEL = 'orviPageRequests';
  const MESSAGES = ['redevazezir://notify?', 'redevazezir://passkey-fallback?'];
  window.addEventListener(
    'orvi-page-request',
    (event) => {
      const message = event.detail;
      if (typeof message !== 'string' || !MESSAGES.some((start) => message.startsWith(start))) return;
      try {
        window.webkit.messageHandlers[CHANNEL].postMessage(message);
      } catch (_) {}
    },
    true,
  );
})();
