// Gives images of a cached site that did not load their cached bytes as data
// addresses: at once, and again a little later for images the page added or
// that failed meanwhile. Images that loaded are left alone.
(() => {
  const cache = __ORVI_CACHED_IMAGES__;
  const cached = (address) => Boolean(address) && Object.prototype.hasOwnProperty.call(cache, address);
  const absolute = (address) => {
    try {
      return new URL(address, document.baseURI).href;
    } catch (_) {
      return address;
    }
  };
  // The addresses of a srcset's candidates, split as the engine splits them:
  // an address runs to the first blank, and commas end it only at its end.
  const srcsetAddresses = (srcset) => {
    const addresses = [];
    let i = 0;
    while (i < srcset.length) {
      while (i < srcset.length && /[\s,]/.test(srcset[i])) i++;
      const start = i;
      while (i < srcset.length && !/\s/.test(srcset[i])) i++;
      let address = srcset.slice(start, i);
      if (address.endsWith(',')) {
        address = address.replace(/,+$/, '');
      } else {
        let depth = 0;
        for (; i < srcset.length && (srcset[i] !== ',' || depth > 0); i++) {
          if (srcset[i] === '(') depth++;
          if (srcset[i] === ')') depth--;
        }
      }
      if (address) addresses.push(absolute(address));
    }
    return addresses;
  };
  const restore = () => {
    for (const img of document.querySelectorAll('img[src], img[srcset]')) {
      if (img.complete && img.naturalWidth !== 0) continue;
      const picture = img.parentElement && img.parentElement.localName === 'picture' ? img.parentElement : null;
      const sources = picture ? Array.from(picture.querySelectorAll(':scope > source[srcset]')) : [];
      const address = [
        img.currentSrc,
        img.src || img.getAttribute('src'),
        ...srcsetAddresses(img.getAttribute('srcset') || ''),
        ...sources.flatMap((source) => srcsetAddresses(source.getAttribute('srcset'))),
      ].find(cached);
      if (!address) continue;
      // A candidate of a srcset, the image's own or its picture's, would be
      // chosen over src: the restored address must be the only one.
      for (const source of sources) source.removeAttribute('srcset');
      img.removeAttribute('srcset');
      img.src = cache[address];
    }
  };
  restore();
  setTimeout(restore, 800);
})();
