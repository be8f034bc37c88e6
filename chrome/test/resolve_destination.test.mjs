import { test } from "node:test";
import assert from "node:assert/strict";
import { resolveDestination } from "../address_bar/resolve_destination.js";
import { readDefaultEngine, storeDefaultEngine } from "../address_bar/search_engines.js";

const G = "https://www.google.com/search?q=";
const WIKI = "https://en.wikipedia.org/wiki/Special:Search?search=";

test("typed text resolves to the address to open", () => {
  const cases = [
    // [typed, default engine, expected]
    ["", "google", null],
    ["   \t ", "google", null],
    ["example.com", "google", "https://example.com"],
    ["  example.com/a?b=1#c  ", "google", "https://example.com/a?b=1#c"],
    ["localhost:3000/app", "google", "https://localhost:3000/app"],
    ["LocalHost", "google", "https://LocalHost"],
    ["192.168.1.10:8080", "google", "https://192.168.1.10:8080"],
    ["my_host.internal-net.dev:443", "google", "https://my_host.internal-net.dev:443"],
    ["!G cats", "google", `${G}cats`],
    ["!gh json parser", "google", "https://github.com/search?q=json%20parser"],
    ["!ddg  rust  ", "google", "https://duckduckgo.com/?q=rust"],
    ["!w Ada Lovelace", "ddg", `${WIKI}Ada%20Lovelace`],
    ["!g", "google", `${G}!g`],
    ["!g", "wiki", `${WIKI}!g`],
    ["!x cats", "google", `${G}!x%20cats`],
    ["ftp://example.org/file", "google", "ftp://example.org/file"],
    ["HTTP://Example.COM/Path", "google", "HTTP://Example.COM/Path"],
    ["javascript:alert(1)", "google", `${G}javascript%3Aalert(1)`],
    ["example", "google", `${G}example`],
    ["user@example.com", "google", `${G}user%40example.com`],
    ["example.com?q=1", "google", `${G}example.com%3Fq%3D1`],
    ["what is 2+2", "google", `${G}what%20is%202%2B2`],
    ["bücher.de", "google", `${G}b%C3%BCcher.de`],
    ["tide tables", "wiki", `${WIKI}tide%20tables`],
    ["tide tables", "no-such-engine", `${G}tide%20tables`],
    ["half \uD83D emoji", "google", `${G}half%20%EF%BF%BD%20emoji`],
  ];
  for (const [typed, engine, expected] of cases) {
    assert.equal(resolveDestination(typed, engine), expected, `typed ${JSON.stringify(typed)}`);
  }
});

test("the default engine is read from storage and survives failures", () => {
  const store = new Map();
  const storage = { getItem: (k) => store.get(k) ?? null, setItem: (k, v) => store.set(k, v) };
  assert.equal(readDefaultEngine(storage), "google");
  storeDefaultEngine(storage, "ddg");
  assert.equal(readDefaultEngine(storage), "ddg");
  storeDefaultEngine(storage, "gone-engine");
  assert.equal(readDefaultEngine(storage), "gone-engine", "an unknown key stays the stored choice");

  const broken = { getItem() { throw new Error("denied"); }, setItem() { throw new Error("denied"); } };
  assert.equal(readDefaultEngine(broken), "google");
  assert.doesNotThrow(() => storeDefaultEngine(broken, "wiki"));
  assert.equal(readDefaultEngine(undefined), "google");
});
