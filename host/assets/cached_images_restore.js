// Gives images of a cached site that did not load their cached bytes as data
// addresses: at once, and again a little later for images the page added or
// that failed meanwhile. Images that loaded are left alone.
(() => {
  const cache = __ORVI_CACHED_IMAGES__;
  const restore = () => {
    for (const img of document.querySelectorAll('img[src]')) {
      const address = img.src || img.getAttribute('src');
      if (!Object.prototype.hasOwnProperty.call(cache, address)) continue;
      if (!img.complete || img.naturalWidth === 0) img.src = cache[address];
    }
  };
  restore();
  setTimeout(restore, 800);
})();
