// Runs the cached scripts of a site that the page did not load itself, each
// as a script element marked with the address it was cached from.
(() => {
  const cached = __ORVI_CACHED_SCRIPTS__;
  const loaded = new Set();
  for (const script of Array.from(document.scripts)) {
    if (script.src) loaded.add(script.src);
  }
  for (const [url, code] of cached) {
    if (loaded.has(url)) continue;
    try {
      const script = document.createElement('script');
      script.dataset.orviCachedSrc = url;
      script.text = code;
      (document.head || document.documentElement).appendChild(script);
    } catch (_) {}
  }
})();
