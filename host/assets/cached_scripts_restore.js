// Runs the cached scripts of a site where the page's own copies did not run,
// once the page has loaded, each as a script element marked with the address
// it was cached from:
// - a script whose copy the page loaded, or whose cached copy ran already,
//   is left alone;
// - one whose copy failed and was not run from the document's start (it was
//   cached since) runs now, right after the element that failed, in the order
//   in which the page's copies failed, and is given the start-up events that
//   have passed;
// - one the page is still loading runs should that load fail;
// - one the page does not ask for runs after those, in the cache's order,
//   with no start-up events.
// How the page's copies came out was noted from the document's start
// (cached_scripts_watch.js); in a document where nothing was noted, every
// script the page names is left alone. Each cached script runs at most once
// in a document, however often the cache is put back.
(() => {
  const cached = __ORVI_CACHED_SCRIPTS__;
  const named = new Set();
  for (const script of Array.from(document.scripts)) {
    if (script.src) named.add(script.src);
  }
  const loads = globalThis.__orviScriptLoads;
  if (!loads) {
    for (const [address, code] of cached) {
      if (named.has(address)) continue;
      try {
        const script = document.createElement('script');
        script.dataset.orviCachedSrc = address;
        script.text = code;
        (document.head || document.documentElement).appendChild(script);
      } catch (_) {}
    }
    return;
  }
  const unasked = [];
  for (const [address, code] of cached) {
    // What the document started with stays what runs in it.
    if (!loads.codes.has(address)) loads.codes.set(address, code);
    if (!named.has(address) && !loads.failed.has(address) && !unasked.includes(address)) unasked.push(address);
  }
  const due = (address) => loads.codes.has(address) && !loads.ran.has(address) && !loads.loaded.has(address);
  for (const [address, failed] of loads.failed) {
    if (due(address)) loads.run(address, loads.codes.get(address), failed, true);
  }
  for (const address of unasked) {
    if (due(address)) loads.run(address, loads.codes.get(address), null, false);
  }
})();
