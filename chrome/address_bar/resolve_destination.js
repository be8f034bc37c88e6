// Turns what the user typed into the address to open, or null for blank text.
import { BANGS, SEARCH_ENGINES, encodeQuery, searchUrl } from "./search_engines.js";

const BANG = /^!(g|ddg|w|gh)\s+(.+)$/i;
const EXPLICIT_SCHEME = /^[a-zA-Z][a-zA-Z\d+\-.]*:\/\//;
const HOST_LIKE = /^(localhost(:\d+)?|[\w-]+(\.[\w-]+)+)(:\d+)?(\/.*)?$/i;

export function resolveDestination(text, defaultEngine) {
  const trimmed = String(text ?? "").trim();
  if (!trimmed) return null;

  const bang = BANG.exec(trimmed);
  if (bang) {
    const engine = BANGS[bang[1].toLowerCase()];
    return SEARCH_ENGINES[engine] + encodeQuery(bang[2].trim());
  }
  if (EXPLICIT_SCHEME.test(trimmed)) return trimmed;
  if (HOST_LIKE.test(trimmed)) return `https://${trimmed}`;
  return searchUrl(defaultEngine, trimmed);
}
