// Turns what the user typed into the address to open, or null for blank text.
import { BANGS, SEARCH_ENGINES, encodeQuery, searchUrl } from "./search_engines.js";
import { isLocalHost } from "./local_host.js";

const BANG = /^!(g|ddg|w|gh)\s+(.+)$/i;
const EXPLICIT_SCHEME = /^[a-zA-Z][a-zA-Z\d+\-.]*:\/\//;
// A host name of dotted labels, "localhost", or an IPv6 address in brackets.
const HOST_LIKE = /^(localhost(:\d+)?|\[[\da-f:.]+\]|[\w-]+(\.[\w-]+)+)(:\d+)?(\/.*)?$/i;

// A typed host opens over https, but a server of this machine or of the local
// network mostly has no certificate: there plain http is what answers.
function withScheme(typed) {
  let host = null;
  try {
    host = new URL(`http://${typed}`).hostname;
  } catch {
    // The host refuses what does not parse, whatever its scheme.
  }
  return `${isLocalHost(host) ? "http" : "https"}://${typed}`;
}

export function resolveDestination(text, defaultEngine) {
  const trimmed = String(text ?? "").trim();
  if (!trimmed) return null;

  const bang = BANG.exec(trimmed);
  if (bang) {
    const engine = BANGS[bang[1].toLowerCase()];
    return SEARCH_ENGINES[engine] + encodeQuery(bang[2].trim());
  }
  if (EXPLICIT_SCHEME.test(trimmed)) return trimmed;
  if (HOST_LIKE.test(trimmed)) return withScheme(trimmed);
  return searchUrl(defaultEngine, trimmed);
}
