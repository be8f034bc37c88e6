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
    // This machine and its local network speak plain http; every other host https.
    ["localhost:3000/app", "google", "http://localhost:3000/app"],
    ["LocalHost", "google", "http://LocalHost"],
    ["app.localhost:8631/p.html", "google", "http://app.localhost:8631/p.html"],
    ["127.0.0.1:8631/p.html", "google", "http://127.0.0.1:8631/p.html"],
    ["127.255.0.9", "google", "http://127.255.0.9"],
    ["127.1", "google", "http://127.1"],
    ["[::1]:8080/x", "google", "http://[::1]:8080/x"],
    ["[::ffff:127.0.0.1]", "google", "http://[::ffff:127.0.0.1]"],
    ["10.0.0.1", "google", "http://10.0.0.1"],
    ["172.16.0.1", "google", "http://172.16.0.1"],
    ["172.31.255.254:81", "google", "http://172.31.255.254:81"],
    ["192.168.1.10:8080", "google", "http://192.168.1.10:8080"],
    ["169.254.10.20", "google", "http://169.254.10.20"],
    ["[fe80::1]", "google", "http://[fe80::1]"],
    ["[fd12:3456::1]/admin", "google", "http://[fd12:3456::1]/admin"],
    ["printer.local/setup", "google", "http://printer.local/setup"],
    ["NAS.Local:5000", "google", "http://NAS.Local:5000"],
    ["172.15.255.255", "google", "https://172.15.255.255"],
    ["172.32.0.1", "google", "https://172.32.0.1"],
    ["192.169.0.1", "google", "https://192.169.0.1"],
    ["11.0.0.1", "google", "https://11.0.0.1"],
    ["[2001:db8::1]:8443", "google", "https://[2001:db8::1]:8443"],
    ["localhost.example.com", "google", "https://localhost.example.com"],
    ["local.example.com", "google", "https://local.example.com"],
    ["127.0.0.1.example.com", "google", "https://127.0.0.1.example.com"],
    ["example.com:99999", "google", "https://example.com:99999"],
    ["[::1", "google", `${G}%5B%3A%3A1`],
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
