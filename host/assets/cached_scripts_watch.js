// Notes, from the start of a cached site's document, how each of its scripts
// with an address came out: the cached copy of a script runs only where the
// page's own copy failed (cached_scripts_restore.js, in this same world).
// A script's error event may come long before the cache is put back, and no
// element tells afterwards whether its script loaded, so it is heard here.
// Addresses count rather than elements: a page may remove a script element
// once it has run.
(() => {
  if (globalThis.__orviScriptLoads) return;
  const loads = {
    loaded: new Set(), // addresses of which a copy of the page's loaded
    failed: new Map(), // address -> the first of the page's elements that failed to load it, in the order they failed
    waiting: new Map(), // address -> what to run should the page's copy, still loading, fail
    ran: new Set(), // addresses whose cached copy ran in this document
  };
  globalThis.__orviScriptLoads = loads;
  const heard = (event) => {
    const script = event.target;
    // A page can dispatch events of its own; only the engine's count.
    if (!event.isTrusted || !(script instanceof HTMLScriptElement) || !script.src) return;
    const address = script.src;
    const waiting = loads.waiting.get(address);
    loads.waiting.delete(address);
    if (event.type === 'load') {
      loads.loaded.add(address);
      return;
    }
    if (!loads.failed.has(address)) loads.failed.set(address, script);
    if (waiting && !loads.loaded.has(address)) waiting(script);
  };
  // Capturing at the document: a script's load and error events do not
  // bubble, and a load event never reaches the window; this listener comes
  // before any of the page's.
  document.addEventListener('load', heard, true);
  document.addEventListener('error', heard, true);
})();
