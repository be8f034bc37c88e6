// Opens a web link in a new tab when the user clicks it with the middle
// button, or with the primary one or Enter while Ctrl is held. It runs in a
// script world of its own from the document's start; each time the user
// presses such a button or key in the page, the browser names the press it
// saw: only the one click that this press starts can open a link, once. It
// tells the browser through that world's channel, which the page's own
// scripts cannot reach.
(function () {
  if (window.__orviNewTabLinks) return;
  // The message channel the browser opened for this script world alone.
  const CHANNEL = 'orviNewTabLinks';
  // The click the user's latest press starts: its number and the press.
  let expected = null;
  // The engine may bring the user's click before the browser's word of its
  // press: such a click on a link waits here, for a moment, for that word.
  let early = null;
  const EARLY_WAIT_MS = 1000;
  const PRESSES = ['middle', 'ctrl-click', 'ctrl-enter'];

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

  // Whether `event` is the click that `press` makes: a middle button's
  // auxclick, or a click of the primary button or Enter with Ctrl held.
  function fits(event, press) {
    if (!isPressClick(event, press)) return false;
    if (press === 'middle') return event.type === 'auxclick' && event.button === 1;
    return event.type === 'click' && event.button === 0 && (event.metaKey || event.ctrlKey);
  }

  // The web link such a click is on, if any.
  function linkOf(event, press) {
    const target = event.target;
    if (!target || typeof target.closest !== 'function') return null;
    const link = press === 'ctrl-enter' ? (target.matches('a[href]') ? target : null) : target.closest('a[href]');
    if (!link || !link.href || !/^https?:/i.test(link.href)) return null;
    return link;
  }

  function open(href, click) {
    try {
      window.webkit.messageHandlers[CHANNEL].postMessage(
          'redevazezir://open-tab?url=' + encodeURIComponent(href) + '&click=' + click);
    } catch (_) {}
  }

  // A click of the user's on a link, by any press that opens a new tab,
  // before the browser named the press: it never follows the link in this
  // tab, and waits for the press's number.
  function holdEarly(event) {
    for (const press of PRESSES) {
      if (!fits(event, press)) continue;
      const link = linkOf(event, press);
      if (!link) return;
      event.preventDefault();
      early = { press, href: link.href, at: performance.now() };
      return;
    }
  }

  // Only the click the expected press makes takes its number: a click the
  // engine brings late from an earlier press leaves it for that one.
  function onClick(event) {
    if (!expected || !fits(event, expected.press)) {
      holdEarly(event);
      return;
    }
    const { click, press } = expected;
    expected = null;
    const link = linkOf(event, press);
    if (!link) return;
    event.preventDefault();
    event.stopPropagation();
    open(link.href, click);
  }

  window.__orviNewTabLinks = {
    expect(click, press) {
      const waiting = early;
      early = null;
      if (waiting && waiting.press === press && performance.now() - waiting.at <= EARLY_WAIT_MS) {
        open(waiting.href, click);
        return;
      }
      expected = { click, press };
    },
  };
  window.addEventListener('click', onClick, true);
  window.addEventListener('auxclick', onClick, true);
})();
