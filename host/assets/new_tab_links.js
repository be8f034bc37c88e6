// Opens a web link in a new tab when the user clicks it with the middle
// button, or with the primary one or Enter while Ctrl is held. The browser
// runs this in a script world of its own each time the user presses such a
// button or key in the page, before the page sees the press, and names the
// press it saw: only the one click that this press starts can open a link,
// once. It tells the browser through that world's channel, which the page's
// own scripts cannot reach.
(function () {
  if (window.__orviNewTabLinks) return;
  // The message channel the browser opened for this script world alone.
  const CHANNEL = 'orviNewTabLinks';
  // The click the user's latest press starts: its number and the press.
  let expected = null;

  // Whether `event` is the engine's click for the press. A page can make the
  // engine click for it too, trusted and with the page's own Ctrl flag (a
  // label hands its click on to its control), but such a click counts no
  // mouse clicks (detail 0) and lands on the label's control, never on a
  // link itself; Enter clicks the focused link itself.
  function isPressClick(event, press) {
    if (!event.isTrusted) return false;
    if (press !== 'ctrl-enter') return event.detail >= 1;
    return event.type === 'click' && event.detail === 0 && event.target === document.activeElement;
  }

  // The link the click opens, if the press and the click are a new-tab
  // click on one.
  function linkOf(event, press) {
    const middle = press === 'middle' && event.type === 'auxclick' && event.button === 1;
    const modified = press !== 'middle' && event.type === 'click' && event.button === 0 &&
        (event.metaKey || event.ctrlKey);
    if (!middle && !modified) return null;
    const target = event.target;
    if (!target || typeof target.closest !== 'function') return null;
    const link = press === 'ctrl-enter' ? (target.matches('a[href]') ? target : null) : target.closest('a[href]');
    if (!link || !link.href || !/^https?:/i.test(link.href)) return null;
    return link;
  }

  function onClick(event) {
    if (!expected || !isPressClick(event, expected.press)) return;
    const { click, press } = expected;
    expected = null;
    const link = linkOf(event, press);
    if (!link) return;
    event.preventDefault();
    event.stopPropagation();
    try {
      window.webkit.messageHandlers[CHANNEL].postMessage(
          'redevazezir://open-tab?url=' + encodeURIComponent(link.href) + '&click=' + click);
    } catch (_) {}
  }

  window.__orviNewTabLinks = {
    expect(click, press) {
      expected = { click, press };
    },
  };
  window.addEventListener('click', onClick, true);
  window.addEventListener('auxclick', onClick, true);
})();
