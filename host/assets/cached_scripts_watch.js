// Runs, from the start of a cached site's document, the cached copy of each
// of its scripts whose own copy fails to load: at once, in the failed
// element's place, before the page's later scripts, as the page's own copy
// would have run. A copy that runs after the document's DOMContentLoaded or
// load still sees those events: the listeners it adds for them meanwhile are
// called once it has run.
// It also notes how each script with an address came out, for the restore
// after the load (cached_scripts_restore.js, in this same world), which runs
// what was not cached here yet and the cached scripts the page never asks
// for. No element tells afterwards whether its script loaded, and a page may
// remove a script element once it has run: addresses count, heard here.
(() => {
  if (globalThis.__orviScriptLoads) return;
  // Pairs of address and code, of all the site's origins; a page is given
  // only those its own origin served.
  const cached = __ORVI_CACHED_SCRIPTS__;
  const ownOrigin = (address) => {
    try {
      return new URL(address).origin === location.origin;
    } catch (_) {
      return false;
    }
  };
  const passed = { DOMContentLoaded: false, load: false };

  // The page's own script, run in its world around a cached copy: while the
  // copy runs, listeners it adds for a start-up event that has passed are
  // noted, and once it has run they are called, in the events' order, each
  // in a task of its own as the engine calls listeners. Only constants and
  // what the events did go into it, never text of the page's.
  const HANDOVER = '__orviCachedScriptStarted';
  const startUp = () => `(() => {
    const passed = ${JSON.stringify(passed)};
    const target = EventTarget.prototype;
    const add = target.addEventListener;
    const onload = window.onload;
    const noted = [];
    const late = (on, type) => passed[type === 'readystatechange' ? 'load' : type] &&
      (on === window ? type !== 'readystatechange' : on === document && type !== 'load');
    const wrapped = function addEventListener(type, listener) {
      if (listener && late(this, String(type))) noted.push([this, String(type), listener]);
      return Reflect.apply(add, this, arguments);
    };
    target.addEventListener = wrapped;
    Object.defineProperty(window, ${JSON.stringify(HANDOVER)}, { configurable: true, value: () => {
      delete window[${JSON.stringify(HANDOVER)}];
      if (target.addEventListener === wrapped) target.addEventListener = add;
      if (passed.load && typeof window.onload === 'function' && window.onload !== onload) {
        noted.push([window, 'load', window.onload]);
      }
      for (const type of ['DOMContentLoaded', 'readystatechange', 'load']) {
        for (const [on, kind, listener] of noted) {
          if (kind !== type) continue;
          setTimeout(() => {
            const event = new Event(type);
            if (typeof listener === 'function') listener.call(on, event);
            else listener.handleEvent?.(event);
          });
        }
      }
    } });
  })();`;
  const ended = `window[${JSON.stringify(HANDOVER)}]?.();`;

  // Runs `code` as a script element of the page marked with `address`, right
  // after `failed` while that is in the document, else at the head's end.
  // With `withStartUp`, the start-up events that have passed are given to it.
  const run = (address, code, failed, withStartUp) => {
    loads.ran.add(address);
    const element = (text) => {
      const script = document.createElement('script');
      script.text = text;
      return script;
    };
    const copy = element(code);
    copy.dataset.orviCachedSrc = address;
    const around = withStartUp && (passed.DOMContentLoaded || passed.load);
    const parts = around ? [element(startUp()), copy, element(ended)] : [copy];
    try {
      let after = failed && failed.isConnected ? failed : null;
      for (const part of parts) {
        // Each runs as it is put in, before the next is.
        if (after) after.after(part);
        else (document.head || document.documentElement).appendChild(part);
        after = part;
      }
    } catch (_) {
    } finally {
      if (around) {
        parts[0].remove();
        parts[2].remove();
      }
    }
  };

  const loads = {
    codes: new Map(), // address -> cached code of this document's origin
    loaded: new Set(), // addresses of which a copy of the page's loaded
    failed: new Map(), // address -> the first of the page's elements that failed to load it, in the order they failed
    ran: new Set(), // addresses whose cached copy ran in this document
    run,
  };
  for (const [address, code] of cached) {
    if (!loads.codes.has(address) && ownOrigin(address)) loads.codes.set(address, code);
  }
  globalThis.__orviScriptLoads = loads;

  const heard = (event) => {
    const script = event.target;
    // A page can dispatch events of its own; only the engine's count.
    if (!event.isTrusted || !(script instanceof HTMLScriptElement) || !script.src) return;
    const address = script.src;
    if (event.type === 'load') {
      loads.loaded.add(address);
      return;
    }
    if (!loads.failed.has(address)) loads.failed.set(address, script);
    if (loads.codes.has(address) && !loads.ran.has(address) && !loads.loaded.has(address)) {
      run(address, loads.codes.get(address), script, true);
    }
  };
  // Registered before any of the page's listeners. A script's load event
  // does not reach the window, so it is heard capturing at the document; its
  // error event is heard at the window, where no listener of the page's can
  // stop it first.
  document.addEventListener('load', heard, true);
  addEventListener('error', heard, true);
  addEventListener('DOMContentLoaded', (event) => {
    if (event.isTrusted && event.target === document) passed.DOMContentLoaded = true;
  }, true);
  addEventListener('load', (event) => {
    if (event.isTrusted && (event.target === document || event.target === window)) passed.load = true;
  }, true);
})();
