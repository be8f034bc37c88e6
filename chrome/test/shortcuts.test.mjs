import { test } from "node:test";
import assert from "node:assert/strict";
import {
  shortcutAction, routeKeydown, escapeAction, shortcutFromPayload, menuActionFromPayload, MENU_ACTIONS,
} from "../shortcuts/shortcut_table.js";
import { createShortcutRunner } from "../shortcuts/run_shortcut.js";

test("the shortcut table picks the first matching row", () => {
  const cases = [
    // [key, shift, alt, expected action]
    ["l", false, false, "focus-address"],
    ["L", true, true, "focus-address"],
    ["t", true, false, "reopen-closed-tab"],
    ["T", false, false, "new-tab"],
    ["t", false, true, "new-tab"],
    ["n", true, false, "new-private-tab"],
    ["n", false, false, null],
    ["w", true, false, "close-tab"],
    ["b", true, false, "toggle-bookmarks-bar"],
    ["b", false, false, null],
    ["r", true, false, "toggle-reader"],
    ["r", false, false, "reload"],
    ["h", true, false, "highlight-selection"],
    ["h", false, false, "show-history"],
    ["h", false, true, "show-history"],
    ["i", false, true, "devtools"],
    ["i", false, false, null],
    ["ArrowLeft", false, true, "previous-tab"],
    ["arrowright", false, true, "next-tab"],
    ["arrowright", false, false, null],
    ["j", false, false, "show-downloads"],
    ["f", true, false, "find"],
    ["p", false, false, "print"],
    ["c", true, false, "copy-url"],
    ["c", false, false, null],
    ["[", false, false, "back"],
    ["]", false, false, "forward"],
    ["=", false, false, "zoom-in"],
    ["+", true, false, "zoom-in"],
    ["-", false, false, "zoom-out"],
    ["0", false, false, "zoom-reset"],
    ["q", false, false, null],
    ["", false, false, null],
  ];
  for (const [key, shift, alt, expected] of cases) {
    assert.equal(shortcutAction(key, shift, alt)?.action ?? null, expected, `${key} shift=${shift} alt=${alt}`);
  }
  assert.deepEqual(shortcutAction("1"), { action: "select-tab", index: 0 });
  assert.deepEqual(shortcutAction("9", true), { action: "select-tab", index: 8 });
  assert.equal(shortcutAction(undefined), null);
});

test("the chrome key handler routes each key press", () => {
  const press = (key, mods = "", code = undefined) => ({
    key, code, ctrlKey: mods.includes("c"), metaKey: mods.includes("m"), altKey: mods.includes("a"), shiftKey: mods.includes("s"),
  });
  const cases = [
    [press("F12"), { step: "devtools" }],
    [press("Escape", "c"), { step: "escape" }],
    [press("Tab", "c"), { step: "cycle", by: 1 }],
    [press("Tab", "cs"), { step: "cycle", by: -1 }],
    [press("Unidentified", "cs", "Tab"), { step: "cycle", by: -1 }],
    [press("Unidentified", "c", "KeyQ"), null],
    [press("ArrowLeft", "a"), { step: "shortcut", key: "[", shift: false, alt: false }],
    [press("ArrowRight", "a"), { step: "shortcut", key: "]", shift: false, alt: false }],
    [press("ArrowLeft", "as"), null],
    [press("ArrowUp", "a"), null],
    [press("ArrowLeft"), null],
    [press("t", "a"), null],
    [press("Tab", "ca"), null],
    [press("Tab", "cm"), null],
    [press("Tab"), null],
    [press("t"), null],
    [press("t", "c"), { step: "shortcut", key: "t", shift: false, alt: false }],
    [press("w", "c"), { step: "shortcut", key: "w", shift: false, alt: false }],
    [press("W", "cs"), { step: "shortcut", key: "w", shift: true, alt: false }],
    [press("T", "cs"), { step: "shortcut", key: "t", shift: true, alt: false }],
    [press("l", "m"), { step: "shortcut", key: "l", shift: false, alt: false }],
    [press("l", "ca"), { step: "shortcut", key: "l", shift: false, alt: true }],
    [press("ArrowLeft", "ca"), { step: "shortcut", key: "arrowleft", shift: false, alt: true }],
    [press("ArrowLeft", "c"), null],
    [press("i", "cas"), { step: "shortcut", key: "i", shift: true, alt: true }],
    [press("i", "c"), null],
    [press("N", "cs"), { step: "shortcut", key: "n", shift: true, alt: false }],
    [press("n", "c"), null],
    [press("c", "c"), null],
    [press("v", "c"), null],
    [press("a", "c"), null],
    [press("9", "c"), { step: "shortcut", key: "9", shift: false, alt: false }],
    [press("+", "cs"), { step: "shortcut", key: "+", shift: true, alt: false }],
  ];
  for (const [event, expected] of cases) {
    assert.deepEqual(routeKeydown(event), expected, JSON.stringify(event));
  }
});

test("Escape closes the frontmost thing, or stops a loading page", () => {
  const none = {
    popoverOpen: false, contextMenuOpen: false, suggestionsOpen: false, sideMenuOpen: false, keyTaken: false,
    dialogOpen: false, findBarOpen: false, activeLoading: false,
  };
  const cases = [
    [{ popoverOpen: true, contextMenuOpen: true, activeLoading: true }, "close-popover"],
    [{ contextMenuOpen: true, suggestionsOpen: true }, "close-context-menu"],
    [{ suggestionsOpen: true, activeLoading: true }, "close-suggestions"],
    [{ suggestionsOpen: true, sideMenuOpen: true }, "close-suggestions"],
    [{ sideMenuOpen: true, activeLoading: true }, "close-side-menu"],
    // The address field or the find field used the key, or a dialog closes on it.
    [{ sideMenuOpen: true, keyTaken: true }, null],
    [{ sideMenuOpen: true, keyTaken: true, dialogOpen: true, activeLoading: true }, null],
    [{ activeLoading: true }, "stop"],
    [{ activeLoading: true, dialogOpen: true }, null],
    [{ activeLoading: true, findBarOpen: true }, null],
    [{}, null],
  ];
  for (const [state, expected] of cases) {
    assert.equal(escapeAction({ ...none, ...state }), expected, JSON.stringify(state));
  }
});

test("forwarded payloads are read leniently and unknown ones dropped", () => {
  assert.deepEqual(shortcutFromPayload({ alt: true, key: "ArrowLeft", shift: false }), { key: "ArrowLeft", shift: false, alt: true });
  assert.deepEqual(shortcutFromPayload({ key: "t", shift: 1 }), { key: "t", shift: true, alt: false });
  for (const bad of [null, "T", {}, { key: "" }, { key: 5 }]) assert.equal(shortcutFromPayload(bad), null);

  assert.equal(menuActionFromPayload("pip"), "pip");
  assert.equal(menuActionFromPayload({ action: "pip" }), "pip");
  for (const bad of ["new_tab", { action: "nope" }, null, 7, { id: "pip" }]) assert.equal(menuActionFromPayload(bad), null);
  assert.equal(MENU_ACTIONS.length, 12);
});

function fakeChrome(tabCount = 3) {
  const calls = [];
  const tabs = Array.from({ length: tabCount }, (_, i) => ({ id: `tab-${i + 1}`, url: `https://p${i}.test/`, zoom: 1.0 }));
  let sideMenuOpen = false;
  const record = (name) => (...args) => { calls.push([name, ...args]); };
  const chrome = {
    calls,
    tabs: () => tabs,
    activeTab: () => tabs[0],
    invoke: async (name) => { calls.push(["invoke", name]); if (name === "browser_print") throw new Error("no page"); },
    focusAddressBar: record("focusAddressBar"),
    reopenClosedTab: record("reopenClosedTab"),
    createNewTab: record("createNewTab"),
    closeTab: record("closeTab"),
    cycleTab: record("cycleTab"),
    switchToTab: record("switchToTab"),
    toggleFindBar: record("toggleFindBar"),
    applyZoom: record("applyZoom"),
    setStatus: record("setStatus"),
    goHome: record("goHome"),
    toggleBookmark: record("toggleBookmark"),
    toggleSideMenu: () => { sideMenuOpen = !sideMenuOpen; calls.push(["toggleSideMenu"]); },
    isSideMenuOpen: () => sideMenuOpen,
    cacheSite: record("cacheSite"),
    openLibrary: record("openLibrary"),
    clipboard: () => ({ writeText: async (text) => calls.push(["clipboard", text]) }),
  };
  return chrome;
}

test("shortcuts run their actions, focusing the chrome first where needed", async () => {
  const cases = [
    [["l"], [["invoke", "focus_toolbar"], ["focusAddressBar"]]],
    [["f", true], [["invoke", "focus_toolbar"], ["toggleFindBar", true]]],
    [["t", true], [["reopenClosedTab"]]],
    [["t"], [["createNewTab", false]]],
    [["N", true], [["createNewTab", true]]],
    [["w", true], [["closeTab", "tab-1"]]],
    [["arrowleft", false, true], [["cycleTab", -1]]],
    [["h"], [["invoke", "focus_toolbar"], ["openLibrary", "history"]]],
    [["p"], [["invoke", "browser_print"]]],
    [["c", true], [["clipboard", "https://p0.test/"], ["setStatus", "Copied URL to clipboard"]]],
    [["3"], [["switchToTab", "tab-3"]]],
    [["9"], []],
    [["0"], [["applyZoom", 1.0]]],
    [["="], [["applyZoom", 1.1]]],
    [["-"], [["applyZoom", 0.9]]],
    [["b", true], []],
  ];
  for (const [args, expected] of cases) {
    const chrome = fakeChrome();
    await createShortcutRunner(chrome).handleShortcut(...args);
    assert.deepEqual(chrome.calls, expected, JSON.stringify(args));
  }
});

test("zoom steps continue from the stored factor", async () => {
  const chrome = fakeChrome();
  const runner = createShortcutRunner(chrome);
  chrome.applyZoom = (factor) => { chrome.tabs()[0].zoom = Math.min(2.5, Math.max(0.5, factor)); };
  for (let i = 0; i < 5; i += 1) await runner.handleShortcut("=");
  assert.equal(Math.round(chrome.tabs()[0].zoom * 100), 150);
  for (let i = 0; i < 20; i += 1) await runner.handleShortcut("+");
  assert.equal(chrome.tabs()[0].zoom, 2.5);
  await runner.handleShortcut("-");
  assert.equal(chrome.tabs()[0].zoom, 2.4);
  chrome.tabs()[0].zoom = 0;
  await runner.handleShortcut("=");
  assert.equal(chrome.tabs()[0].zoom, 1.1, "an unset zoom counts as 1.0");
});

test("menu actions open the side menu first where the row asks", async () => {
  const chrome = fakeChrome();
  const runner = createShortcutRunner(chrome);
  await runner.handleMenuAction({ action: "cache_site" });
  await runner.handleMenuAction("cache_site");
  assert.deepEqual(chrome.calls, [["invoke", "focus_toolbar"], ["toggleSideMenu"], ["cacheSite"], ["cacheSite"]]);

  const cases = [
    ["stop_loading", [["invoke", "browser_stop"]]],
    ["pip", [["invoke", "browser_pip"]]],
    ["nav_home", [["goHome"]]],
    // Opened from the menu bar, the side menu takes the keyboard: Escape closes it.
    ["toggle_side_menu", [["invoke", "focus_toolbar"], ["toggleSideMenu"]]],
    ["toggle_bookmark", [["toggleBookmark"]]],
    ["show_bookmarks", [["invoke", "focus_toolbar"], ["openLibrary", "bookmarks"]]],
    ["open_external", [["invoke", "open_current_external"]]],
    ["new_tab", []],
  ];
  for (const [id, expected] of cases) {
    const fresh = fakeChrome();
    await createShortcutRunner(fresh).handleMenuAction(id);
    assert.deepEqual(fresh.calls, expected, id);
  }
});

test("a refused clipboard write announces nothing", async () => {
  const chrome = fakeChrome();
  chrome.clipboard = () => ({ writeText: async () => { throw new Error("denied"); } });
  await createShortcutRunner(chrome).handleShortcut("c", true);
  assert.deepEqual(chrome.calls, []);
});
