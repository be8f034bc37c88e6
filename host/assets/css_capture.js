// Tells the browser what the page uses when its site is cached: its inline
// style text, the style sheets it links, its scripts, and its image, icon,
// media and poster addresses, as the browser has resolved them now. Runs in a
// script world of the browser's own and answers through that world's channel
// alone, as redevazezir://css-capture addresses carrying the reply's JSON in
// pieces, so the page can neither forge nor read the reply.
(() => {
  const reqId = __ORVI_CAPTURE_ID__;
  const channel = __ORVI_CAPTURE_WORLD__;

  // Style elements of the browser's own: the re-applied cache and the
  // highlighter's. Neither is the page's.
  const OWN_STYLE_IDS = ['orvi-cached-css', 'orvi-hl-styles'];
  const PIECE_LENGTH = 12000;
  const PIECE_INTERVAL_MS = 10;
  const MAX_INLINE_SCRIPTS = 25;
  const MAX_INLINE_SCRIPT_LENGTH = 200000;
  const MAX_SCRIPT_LINKS = 50;
  const MAX_ASSETS = 80;
  const SCRIPT_TYPES = ['text/javascript', 'application/javascript', 'module'];

  const isHttp = (address) => /^https?:/i.test(address);
  const addNew = (list, value, limit = Infinity) => {
    if (list.length < limit && !list.includes(value)) list.push(value);
  };
  const rulesText = (sheet) => Array.from(sheet.cssRules, (rule) => rule.cssText).join('\n');

  const inlineParts = [];
  const links = [];
  for (const style of document.querySelectorAll('style')) {
    if (OWN_STYLE_IDS.includes(style.id)) continue;
    const text = (style.textContent || '').trim();
    if (text) inlineParts.push(text);
  }
  for (const link of document.querySelectorAll('link[rel~="stylesheet"][href]')) {
    if (isHttp(link.href)) addNew(links, link.href);
  }
  for (const sheet of Array.from(document.styleSheets)) {
    if (sheet.ownerNode && OWN_STYLE_IDS.includes(sheet.ownerNode.id)) continue;
    if (sheet.href) {
      // A sheet of another origin cannot be read here; its address is enough.
      if (isHttp(sheet.href)) addNew(links, sheet.href);
      continue;
    }
    try {
      const text = rulesText(sheet);
      if (text.trim() && !inlineParts.some((part) => part.trim() === text.trim())) inlineParts.push(text);
    } catch (_) {}
  }
  if (Array.isArray(document.adoptedStyleSheets)) {
    for (const sheet of document.adoptedStyleSheets) {
      try {
        const text = rulesText(sheet);
        if (text.trim()) inlineParts.push(text);
      } catch (_) {}
    }
  }

  const inlineScripts = [];
  const scriptLinks = [];
  for (const script of document.querySelectorAll('script')) {
    // Scripts the browser put back from its cache are not the page's own.
    if (script.dataset.orviCachedSrc) continue;
    const type = (script.type || '').toLowerCase();
    if (type && !SCRIPT_TYPES.includes(type)) continue;
    if (isHttp(script.src)) {
      addNew(scriptLinks, script.src, MAX_SCRIPT_LINKS);
      continue;
    }
    const text = (script.textContent || '').trim();
    if (text && text.length <= MAX_INLINE_SCRIPT_LENGTH && inlineScripts.length < MAX_INLINE_SCRIPTS) {
      inlineScripts.push(text);
    }
  }

  const assets = [];
  const addAsset = (address) => {
    if (address && isHttp(address)) addNew(assets, address, MAX_ASSETS);
  };
  // An image of a srcset shows the candidate the engine chose: that is the one
  // to keep.
  for (const img of document.querySelectorAll('img[src], img[srcset]')) addAsset(img.currentSrc || img.src);
  for (const link of document.querySelectorAll('link[rel*="icon"][href]')) addAsset(link.href);
  for (const source of document.querySelectorAll('source[src]')) addAsset(source.src);
  for (const video of document.querySelectorAll('video[poster]')) addAsset(video.poster);

  const reply = JSON.stringify({
    inline_css: inlineParts.join('\n'),
    links,
    inline_js: inlineScripts,
    js_links: scriptLinks,
    asset_urls: assets,
  });

  const total = Math.max(1, Math.ceil(reply.length / PIECE_LENGTH));
  const send = (part) => {
    const query = new URLSearchParams();
    query.append('id', reqId);
    query.append('part', String(part));
    query.append('total', String(total));
    query.append('data', reply.slice(part * PIECE_LENGTH, (part + 1) * PIECE_LENGTH));
    try {
      window.webkit.messageHandlers[channel].postMessage('redevazezir://css-capture?' + query.toString());
    } catch (_) {
      return;  // the browser gives the capture up when its wait ends
    }
    if (part + 1 < total) setTimeout(() => send(part + 1), PIECE_INTERVAL_MS);
  };
  send(0);
})();
