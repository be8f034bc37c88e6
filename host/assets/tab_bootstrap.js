// Runs at the start of every document in a tab's top-level frame, before the
// page's own scripts, in the page's own script world. It hands its
// redevazezir:// messages to the browser's own script world of this document
// (page_requests.js) as the text of an "orvi-page-request" event on the
// window, which no frame of another site can raise here; whatever this
// script can send, the page's scripts can send too.
// The browser's shortcut keys are taken from the page by the window, before
// the page sees them, and links the user opens in a new tab are watched in a
// script world of the browser's own (new_tab_links.js). Each section installs
// itself once per document.

// A sender of messages, made while a section installs itself, before the
// page's scripts run, which may replace what it uses.
function __orviPageRequestSender() {
  const dispatch = window.dispatchEvent.bind(window);
  const PageRequest = window.CustomEvent;
  return function (message) {
    try {
      dispatch(new PageRequest('orvi-page-request', { detail: message }));
    } catch (_) {}
  };
}

// Tells the browser when a passkey request fails, so it can offer another way
// to sign in. The page still sees its error.
(function () {
  if (window.__orviPasskeyWrapped || !navigator.credentials) return;
  window.__orviPasskeyWrapped = true;
  const send = __orviPageRequestSender();
  const credentials = navigator.credentials;
  const FALLBACK_ERRORS = ['NotAllowedError', 'SecurityError', 'NotSupportedError'];
  function wrap(original) {
    return async function (options) {
      try {
        return await original(options);
      } catch (error) {
        if (options && options.publicKey && error && FALLBACK_ERRORS.includes(error.name)) {
          send('redevazezir://passkey-fallback?url=' + encodeURIComponent(window.location.href));
        }
        throw error;
      }
    };
  }
  if (typeof credentials.get === 'function') credentials.get = wrap(credentials.get.bind(credentials));
  if (typeof credentials.create === 'function') credentials.create = wrap(credentials.create.bind(credentials));
})();

// Page notifications become desktop notifications of the browser.
(function () {
  if (window.__orviNotifyWrapped) return;
  window.__orviNotifyWrapped = true;
  const send = __orviPageRequestSender();
  class OrviNotification {
    constructor(title, options = {}) {
      this.title = title ? String(title) : '';
      this.body = options && options.body ? String(options.body) : '';
      const query = new URLSearchParams();
      query.append('title', this.title);
      query.append('body', this.body);
      send('redevazezir://notify?' + query.toString());
    }
    static get permission() {
      return 'granted';
    }
    static async requestPermission() {
      return 'granted';
    }
    close() {}
  }
  try {
    Object.defineProperty(window, 'Notification', { value: OrviNotification, configurable: true, writable: true });
  } catch (_) {}
})();

// Global Privacy Control and Do Not Track.
(function () {
  if (window.__orviPrivacyWrapped) return;
  window.__orviPrivacyWrapped = true;
  try {
    Object.defineProperty(navigator, 'globalPrivacyControl', { get: () => true, configurable: true });
  } catch (_) {}
  try {
    Object.defineProperty(navigator, 'doNotTrack', { get: () => '1', configurable: true });
  } catch (_) {}
})();
