import { test } from "node:test";
import assert from "node:assert/strict";
import {
  newTab,
  mintTabId,
  pushClosedTab,
  resetTab,
  indexAfterClose,
  cycleIndex,
  moveTab,
  menuPosition,
  savedTabsOf,
  restoreTabs,
  keyboardAtStart,
  tabLabel,
  faviconUrl,
  tabIconUrl,
  navigateArgs,
  endsOpenedTab,
} from "../tabs/model.js";
import { offsetToReveal, wheelScrollBy } from "../tabs/strip_scroll.js";

const ids = (tabs) => tabs.map((t) => t.id);
const tab = (id, fields = {}) => ({ ...newTab(id, false), ...fields });

test("a new tab, an id minted after it and the last-tab reset", () => {
  assert.deepEqual(newTab("tab-1", true), {
    id: "tab-1", title: "Private Tab", url: "", isViewingPage: false, isPrivate: true, zoom: 1.0,
    pinned: false, muted: false, loading: false, blockedCount: 0, needsLoad: false,
  });
  assert.deepEqual(mintTabId(1), { id: "tab-2", tabSeq: 2 });
  const used = { ...newTab("tab-4", true), title: "Secret", url: "https://a.example/", zoom: 2, pinned: true, muted: true };
  assert.deepEqual(resetTab(used), newTab("tab-4", false));
});

test("the closed-tab stack keeps the newest twenty reopenable tabs", () => {
  let stack = [];
  for (let i = 1; i <= 21; i++) stack = pushClosedTab(stack, tab(`tab-${i}`, { title: `T${i}`, url: `https://e.example/${i}` }));
  assert.equal(stack.length, 20);
  assert.deepEqual(stack[0], { title: "T2", url: "https://e.example/2" });
  assert.deepEqual(stack.at(-1), { title: "T21", url: "https://e.example/21" });
  const cases = [
    ["private", tab("p", { isPrivate: true, url: "https://p.example/" })],
    ["no address", tab("n")],
    ["gone", undefined],
  ];
  for (const [name, closed] of cases) assert.equal(pushClosedTab(stack, closed), stack, name);
});

test("positions after closing and cycling", () => {
  const closing = [
    // [closed index, tabs left, index to activate]
    [2, 3, 1],
    [0, 2, 0],
    [3, 3, 2],
  ];
  for (const [closed, left, expected] of closing) assert.equal(indexAfterClose(closed, left), expected, `${closed}/${left}`);
  const cycling = [
    // [index, step, count, next]
    [0, 1, 3, 1],
    [2, 1, 3, 0],
    [0, -1, 3, 2],
    [0, 1, 1, null],
    [-1, 1, 3, 0],
  ];
  for (const [index, step, count, expected] of cycling) assert.equal(cycleIndex(index, step, count), expected, `${index}${step}`);
});

test("dropping a tab puts it where the target stood", () => {
  const tabs = [tab("a"), tab("b"), tab("c")];
  const cases = [
    ["a", "c", ["b", "c", "a"]],
    ["c", "a", ["c", "a", "b"]],
    ["b", "b", ["a", "b", "c"]],
    [null, "b", ["a", "b", "c"]],
    ["zz", "b", ["a", "b", "c"]],
  ];
  for (const [dragged, target, expected] of cases) assert.deepEqual(ids(moveTab(tabs, dragged, target)), expected);
  assert.deepEqual(ids(tabs), ["a", "b", "c"]);
});

test("the tab menu stays inside the window", () => {
  assert.deepEqual(menuPosition(10, 20, 1000, 800), { left: 10, top: 20 });
  assert.deepEqual(menuPosition(999, 799, 1000, 800), { left: 810, top: 570 });
});

test("the saved list leaves private tabs out", () => {
  const tabs = [
    tab("tab-1", { title: "A", url: "https://a.example/", isViewingPage: true, pinned: true, zoom: 0 }),
    tab("tab-2", { title: "Secret", url: "https://secret.example/", isPrivate: true }),
    tab("tab-3", { muted: true }),
  ];
  assert.deepEqual(savedTabsOf(tabs, "tab-3"), {
    tabs: [
      { id: "tab-1", title: "A", url: "https://a.example/", isViewingPage: true, isPrivate: false, zoom: 1, pinned: true, muted: false },
      { id: "tab-3", title: "New Tab", url: "", isViewingPage: false, isPrivate: false, zoom: 1, muted: true, pinned: false },
    ],
    activeTabId: "tab-3",
  });
  const cases = [
    ["active private", tabs, "tab-2", "tab-1"],
    ["only private", [tabs[1]], "tab-2", null],
  ];
  for (const [name, list, active, expected] of cases) assert.equal(savedTabsOf(list, active).activeTabId, expected, name);
  assert.deepEqual(savedTabsOf([tabs[1]], "tab-2").tabs, []);
});

test("restoring saved tabs", () => {
  assert.equal(restoreTabs(undefined, null, 1), null);
  assert.equal(restoreTabs([], "tab-1", 1), null);
  assert.equal(restoreTabs({}, "tab-1", 1), null);

  const restored = restoreTabs(
    [
      { id: "tab-3", title: "", url: "https://a.example/", isViewingPage: true, zoom: 0, pinned: 1, muted: true },
      { id: "", title: "", url: "", is_private: true, is_viewing_page: true, zoom: 1.5 },
      { id: "tab-7", title: "Seven", url: "", isViewingPage: true },
      { id: "custom", url: 5 },
    ],
    "nope",
    1,
  );
  assert.equal(restored.tabSeq, 7);
  assert.equal(restored.activeTabId, "tab-3");
  assert.deepEqual(ids(restored.tabs), ["tab-3", "tab-2", "tab-7", "custom"]);
  assert.deepEqual(restored.tabs[0], {
    id: "tab-3", title: "New Tab", url: "https://a.example/", isViewingPage: true, isPrivate: false, zoom: 1,
    pinned: true, muted: true, loading: false, blockedCount: 0, needsLoad: true,
  });
  assert.equal(restored.tabs[1].title, "Private Tab");
  assert.equal(restored.tabs[1].isPrivate, true);
  assert.equal(restored.tabs[1].zoom, 1.5);
  assert.equal(restored.tabs[1].isViewingPage, false, "no address, so not viewing");
  assert.equal(restored.tabs[2].needsLoad, false);
  assert.equal(restored.tabs[3].url, "");

  // The host stores no page state: a web address alone makes the tab wait to
  // load its page, shown as a page from the start.
  const waits = [
    ["https://a.example/x?y", true],
    ["HTTP://127.0.0.1:8080/", true],
    ["ftp://a.example/file", false],
    ["about:blank", false],
    ["example.com", false],
    ["", false],
  ];
  for (const [url, expected] of waits) {
    const [tab] = restoreTabs([{ id: "tab-1", title: "T", url, pinned: false, muted: false }], "tab-1", 1).tabs;
    assert.deepEqual([tab.needsLoad, tab.isViewingPage], [expected, expected], url);
  }

  assert.equal(restoreTabs([{ id: "tab-2" }, { id: "tab-9" }], "tab-9", 12).activeTabId, "tab-9");
  assert.equal(restoreTabs([{ id: "tab-2" }], "tab-2", 12).tabSeq, 12);
});

test("where the keyboard goes once the saved tabs are back", () => {
  const cases = [
    // [case, saved active tab (none: nothing saved), a chrome field focused, target]
    ["a web page", { id: "tab-1", url: "https://a.example/" }, false, "page"],
    ["a page on plain http", { id: "tab-1", url: "http://127.0.0.1:8080/x" }, false, "page"],
    ["the new-tab page", { id: "tab-1", url: "" }, false, "home-search"],
    ["an address that is no web page", { id: "tab-1", url: "ftp://a.example/f" }, false, "home-search"],
    ["nothing saved", null, false, "home-search"],
    ["the user is in the address bar", { id: "tab-1", url: "https://a.example/" }, true, null],
    ["the user is in a field, new-tab page", null, true, null],
  ];
  for (const [name, saved, fieldFocused, expected] of cases) {
    const active = saved ? restoreTabs([saved], saved.id, 1).tabs[0] : newTab("tab-1", false);
    assert.equal(keyboardAtStart(active, fieldFocused), expected, name);
  }
  const failedToOpen = { ...restoreTabs([{ id: "tab-1", url: "https://a.example/" }], "tab-1", 1).tabs[0], isViewingPage: false };
  assert.equal(keyboardAtStart(failedToOpen, false), "home-search", "a page that failed to open");
  assert.equal(keyboardAtStart(undefined, false), null);
});

test("strip labels and favicons", () => {
  const labels = [
    [{ title: "Docs", isPrivate: false }, "Docs"],
    [{ title: "", isPrivate: false }, "New Tab"],
    [{ title: "Docs", isPrivate: true }, "Docs"],
    [{ title: "", isPrivate: true }, "Private"],
    [{ title: "<img src=x onerror=alert(1)>", isPrivate: false }, "<img src=x onerror=alert(1)>"],
  ];
  for (const [t, expected] of labels) assert.equal(tabLabel(t), expected);
  const icons = [
    ["http://a.example:8080/x?y#z", "https://a.example/favicon.ico"],
    ["https://user:pw@b.example/", "https://b.example/favicon.ico"],
    ["ftp://a.example/", null],
    ["javascript:alert(1)", null],
    ["not a url", null],
    ["", null],
  ];
  for (const [url, expected] of icons) assert.equal(faviconUrl(url), expected, url);
  // The chrome fetches nothing for a private tab.
  assert.equal(tabIconUrl(tab("tab-2", { url: "http://127.0.0.2:8080/" })), "https://127.0.0.2/favicon.ico");
  assert.equal(tabIconUrl(tab("tab-3", { url: "http://127.0.0.2:8080/", isPrivate: true })), null);
});

test("a tab opened from a page: the store it opens in, and when nothing comes of it", () => {
  const url = "https://a.example/";
  const opened = (isPrivate) => tab("tab-5", { isPrivate, openerTabId: "tab-2", openedFromPage: true });
  const cases = [
    [opened(true), { url, tabId: "tab-5", isPrivate: true, openerTabId: "tab-2" }, "private: the opener's store"],
    [opened(false), { url, tabId: "tab-5", isPrivate: false }, "ordinary: the shared store, no opener"],
    [tab("tab-5", { isPrivate: true }), { url, tabId: "tab-5", isPrivate: true }, "private, typed: a store of its own"],
  ];
  for (const [t, expected, name] of cases) assert.deepEqual(navigateArgs(t, url), expected, name);

  assert.equal(endsOpenedTab(opened(false), ""), true, "its address became a download");
  assert.equal(endsOpenedTab(opened(true), ""), true, "a private one too");
  assert.equal(endsOpenedTab(opened(false), url), false, "it shows a page");
  assert.equal(endsOpenedTab({ ...opened(false), openedFromPage: false }, ""), false, "it showed one before");
  assert.equal(endsOpenedTab(tab("tab-6"), ""), false, "a tab the user opened stays");
  assert.equal(endsOpenedTab(undefined, ""), false, "a tab the chrome does not hold");
});

test("the strip scrolls just enough to show the active chip", () => {
  // [chip start, chip end, scrolled to, view width] → offset
  const cases = [
    [[100, 276, 0, 600], 0, "in sight: stays"],
    [[1500, 1676, 0, 600], 1076, "right of the view: its end at the right edge"],
    [[40, 216, 900, 600], 40, "left of the view: its start at the left edge"],
    [[500, 676, 200, 600], 200, "its end on the right edge: stays"],
    [[650, 826, 200, 600], 226, "partly hidden on the right"],
    [[150, 326, 200, 600], 150, "partly hidden on the left"],
    [[1000, 1300, 0, 200], 1000, "wider than the view: its start"],
  ];
  for (const [args, expected, name] of cases) assert.equal(offsetToReveal(...args), expected, name);
});

test("an up-and-down wheel scrolls the strip sideways; a sideways one is the engine's", () => {
  const cases = [
    [{ deltaX: 0, deltaY: 53, deltaMode: 0 }, 53, "down in pixels: right"],
    [{ deltaX: 0, deltaY: -53, deltaMode: 0 }, -53, "up in pixels: left"],
    [{ deltaX: 0, deltaY: 3, deltaMode: 1 }, 120, "lines"],
    [{ deltaX: 0, deltaY: -1, deltaMode: 2 }, -600, "a page is the strip's width"],
    [{ deltaX: 2, deltaY: 40, deltaMode: 0 }, 40, "mostly down"],
    [{ deltaX: 53, deltaY: 0, deltaMode: 0 }, 0, "Shift+wheel comes sideways"],
    [{ deltaX: -30, deltaY: 30, deltaMode: 0 }, 0, "as much sideways as down"],
    [{ deltaX: 0, deltaY: 0, deltaMode: 0 }, 0, "no move"],
  ];
  for (const [event, expected, name] of cases) assert.equal(wheelScrollBy(event, 600), expected, name);
});
