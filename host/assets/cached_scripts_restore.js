// Runs the cached scripts of a site where the page's own copies did not run,
// each as a script element marked with the address it was cached from:
// - a script whose copy the page loaded is left alone;
// - one whose copy failed runs once, right after the element that failed,
//   in the order in which the page's copies failed (the order the page would
//   have run them in);
// - one the page is still loading runs should that load fail;
// - one the page does not ask for runs after those, in the cache's order.
// How the page's copies came out was noted from the document's start
// (cached_scripts_watch.js); in a document where nothing was noted, every
// script the page names is left alone. Each cached script runs at most once
// in a document, however often the cache is put back.
(() => {
  const cached = __ORVI_CACHED_SCRIPTS__;
  const loads = globalThis.__orviScriptLoads;
  const run = (address, code, failed) => {
    if (loads) loads.ran.add(address);
    try {
      const script = document.createElement('script');
      script.dataset.orviCachedSrc = address;
      script.text = code;
      if (failed && failed.isConnected) {
        failed.after(script);
      } else {
        (document.head || document.documentElement).appendChild(script);
      }
    } catch (_) {}
  };
  const named = new Set();
  for (const script of Array.from(document.scripts)) {
    if (script.src) named.add(script.src);
  }
  if (!loads) {
    for (const [address, code] of cached) {
      if (!named.has(address)) run(address, code);
    }
    return;
  }
  const codes = new Map();
  const unasked = [];
  for (const [address, code] of cached) {
    if (loads.ran.has(address) || loads.loaded.has(address) || codes.has(address)) continue;
    codes.set(address, code);
    if (loads.failed.has(address)) continue;
    if (named.has(address)) {
      loads.waiting.set(address, (failed) => run(address, code, failed));
    } else {
      unasked.push(address);
    }
  }
  for (const [address, failed] of loads.failed) {
    if (codes.has(address) && !loads.loaded.has(address)) run(address, codes.get(address), failed);
  }
  for (const address of unasked) run(address, codes.get(address));
})();
