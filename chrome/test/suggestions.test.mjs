import { test } from "node:test";
import assert from "node:assert/strict";
import { buildSuggestions, moveSelection, clampSelection } from "../address_bar/suggestions.js";
import { addressFieldEscape } from "../address_bar/escape_rule.js";

const tab = (id, url, title = "") => ({ id, url, title });
const summary = (items) => items.map((i) => `${i.badge}:${i.title}|${i.url}`);

test("suggestions list tabs, bookmarks, then history not already listed", () => {
  const sources = {
    tabs: [tab("tab-1", "https://a.test/", "Alpha"), tab("tab-2", ""), tab("tab-3", "https://b.test/", "")],
    bookmarks: [{ title: "Alpha docs", url: "https://a.test/" }, { title: "", url: "https://c.test/" }],
    history: ["https://a.test/", "https://c.test/", "https://d.test/", "https://b.test/"],
  };
  assert.deepEqual(summary(buildSuggestions("", sources)), [
    "Tab:Alpha|https://a.test/",
    "Tab:https://b.test/|https://b.test/",
    "Bookmark:★ Alpha docs|https://a.test/",
    "Bookmark:★ https://c.test/|https://c.test/",
    "History:https://d.test/|https://d.test/",
  ]);
  assert.equal(buildSuggestions("", sources)[0].tabId, "tab-1");
});

test("the query matches titles and addresses ignoring case", () => {
  const sources = {
    tabs: [tab("tab-1", "https://news.test/", "Morning NEWS"), tab("tab-2", "https://other.test/", "Other")],
    bookmarks: [{ title: "Weather", url: "https://NEWS.test/weather" }, { title: "News site", url: "https://x.test/" }],
    history: ["https://news.test/old", "https://x.test/", "https://unrelated.test/"],
  };
  const cases = [
    ["  News ", ["Tab:Morning NEWS", "Bookmark:★ Weather", "Bookmark:★ News site", "History:https://news.test/old"]],
    ["WEATHER", ["Bookmark:★ Weather"]],
    ["other", ["Tab:Other"]],
    ["nothing-matches", []],
  ];
  for (const [query, expected] of cases) {
    assert.deepEqual(summary(buildSuggestions(query, sources)).map((s) => s.split("|")[0]), expected, query);
  }
});

test("at most ten rows, filled in source order", () => {
  const tabs = Array.from({ length: 11 }, (_, i) => tab(`tab-${i + 1}`, `https://t${i}.test/`));
  const items = buildSuggestions("", { tabs, bookmarks: [{ title: "b", url: "https://b.test/" }], history: ["https://h.test/"] });
  assert.equal(items.length, 10);
  assert.ok(items.every((i) => i.type === "tab"));

  const mixed = buildSuggestions("test", {
    tabs: tabs.slice(0, 3),
    bookmarks: Array.from({ length: 5 }, (_, i) => ({ title: `b${i}`, url: `https://b${i}.test/` })),
    history: Array.from({ length: 50 }, (_, i) => `https://h${i}.test/`),
  });
  assert.deepEqual(mixed.map((i) => i.type), [...Array(3).fill("tab"), ...Array(5).fill("bookmark"), "history", "history"]);
});

test("malformed state entries are skipped", () => {
  const items = buildSuggestions("", { tabs: [null, tab("t", "https://a.test/")], bookmarks: [null, { title: "x" }], history: [null, 42, "https://h.test/"] });
  assert.deepEqual(items.map((i) => i.type), ["tab", "history"]);
  assert.deepEqual(buildSuggestions("", { bookmarks: null, history: undefined }), []);
});

test("arrow keys move the selection within the rows", () => {
  const cases = [
    // [index, count, key, expected]
    [-1, 3, "ArrowDown", 0],
    [0, 3, "ArrowDown", 1],
    [2, 3, "ArrowDown", 2],
    [2, 3, "ArrowUp", 1],
    [0, 3, "ArrowUp", -1],
    [-1, 3, "ArrowUp", -1],
    [1, 0, "ArrowDown", -1],
  ];
  for (const [index, count, key, expected] of cases) {
    assert.equal(moveSelection(index, count, key), expected, `${key} from ${index} of ${count}`);
  }
  assert.equal(clampSelection(7, 3), 2);
  assert.equal(clampSelection(1, 3), 1);
  assert.equal(clampSelection(-1, 3), -1);
});

test("Escape in the address field closes the list, then puts back the page's address", () => {
  const cases = [
    // [suggestions open, text in the field, the page's address, expected]
    [true, "typed", "https://a.test/", "close-suggestions"],
    [true, "https://a.test/", "https://a.test/", "close-suggestions"],
    [false, "typed", "https://a.test/", "restore-address"],
    [false, "typed", undefined, "restore-address"],
    [false, "https://a.test/", "https://a.test/", null],
    [false, "", undefined, null],
  ];
  for (const [suggestionsOpen, text, pageAddress, expected] of cases) {
    assert.equal(addressFieldEscape({ suggestionsOpen, text, pageAddress }), expected, JSON.stringify([suggestionsOpen, text, pageAddress]));
  }
});
