// Search engines the address bar knows, and the user's default among them.

export const SEARCH_ENGINES = Object.freeze({
  google: "https://www.google.com/search?q=",
  ddg: "https://duckduckgo.com/?q=",
  wiki: "https://en.wikipedia.org/wiki/Special:Search?search=",
  github: "https://github.com/search?q=",
});

// Labels of the new-tab page's engine select, in the order shown.
export const ENGINE_OPTIONS = Object.freeze([
  ["google", "Google (!g)"],
  ["ddg", "DuckDuckGo (!ddg)"],
  ["wiki", "Wikipedia (!w)"],
  ["github", "GitHub (!gh)"],
]);

export const BANGS = Object.freeze({ g: "google", ddg: "ddg", w: "wiki", gh: "github" });

export const FALLBACK_ENGINE = "google";
export const ENGINE_STORAGE_KEY = "orvi_search_engine";

const hasOwn = (object, key) => Object.prototype.hasOwnProperty.call(object, key);

export function isKnownEngine(key) {
  return typeof key === "string" && hasOwn(SEARCH_ENGINES, key);
}

// An unknown key is kept as the user's choice but searches still need an engine.
export function enginePrefix(key) {
  return SEARCH_ENGINES[isKnownEngine(key) ? key : FALLBACK_ENGINE];
}

// Encodes like encodeURIComponent; a lone surrogate (pasted half of an emoji)
// would make that throw, so it becomes U+FFFD first.
export function encodeQuery(text) {
  const wellFormed = text.replace(
    /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g,
    "\uFFFD",
  );
  return encodeURIComponent(wellFormed);
}

export function searchUrl(engineKey, query) {
  return enginePrefix(engineKey) + encodeQuery(query);
}

// Storage may be missing or throw (a page with storage disabled).
export function readDefaultEngine(storage) {
  try {
    return storage?.getItem(ENGINE_STORAGE_KEY) || FALLBACK_ENGINE;
  } catch {
    return FALLBACK_ENGINE;
  }
}

export function storeDefaultEngine(storage, key) {
  try {
    storage?.setItem(ENGINE_STORAGE_KEY, key);
  } catch {
    // The choice still holds for this run.
  }
}
