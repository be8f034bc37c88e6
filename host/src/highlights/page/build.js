// The rest of the highlighter (marks, toolbar, popover) costs a page nothing
// until it is needed: the browser puts it into this script world when the
// loader asks, because the page has highlights, the user selected text or the
// browser wants the selection saved. Most pages never need it.

const BUILD_ADDRESS = 'redevazezir://hl-build';
const BUILD_TIMEOUT_MS = 15000;

// `post` hands the browser one address on this world's channel and throws
// when it cannot. The rest, once run, hands its functions to ready().
function createHighlighterBuilder({ post, setTimer = setTimeout, clearTimer = clearTimeout }) {
  let highlighter = null;
  let waiting = null; // { promise, resolve, timer } while a build is asked for

  function ready(functions) {
    if (highlighter || !functions) return;
    highlighter = functions;
    if (!waiting) return;
    clearTimer(waiting.timer);
    waiting.resolve(functions);
    waiting = null;
  }

  // The highlighter's functions, asked for once however many callers wait;
  // a build that fails or never comes may be asked for again.
  function build() {
    if (highlighter) return Promise.resolve(highlighter);
    if (waiting) return waiting.promise;
    let resolve;
    let reject;
    const promise = new Promise((resolved, rejected) => {
      resolve = resolved;
      reject = rejected;
    });
    const giveUp = (error) => {
      waiting = null;
      reject(error);
    };
    waiting = { promise, resolve, timer: setTimer(() => giveUp(new Error('Request timed out')), BUILD_TIMEOUT_MS) };
    try {
      post(BUILD_ADDRESS);
    } catch (error) {
      clearTimer(waiting.timer);
      giveUp(error);
    }
    return promise;
  }

  return { build, ready, built: () => highlighter };
}

export { BUILD_ADDRESS, BUILD_TIMEOUT_MS, createHighlighterBuilder };
