import { test } from "node:test";
import assert from "node:assert/strict";
import {
  downloadText,
  startsSignInAdoption,
  passkeyOpensSignIn,
  blockedCountTarget,
  titleFromEvent,
  navigationEffects,
  tabShowingPage,
} from "../events/rules.js";
import { boundsOf } from "../events/bounds.js";
import { cloudAddressFrom } from "../config.js";

const CLOUD = "cloud.example";

test("download texts for the status line", () => {
  const cases = [
    [{ filename: "a.zip", status: "started" }, "Downloading a.zip…"],
    [{ filename: "a.zip", status: "finished" }, "Downloaded a.zip to Downloads"],
    [{ filename: "a.zip", status: "failed" }, "Download failed: a.zip"],
    [{ filename: "a.zip", status: "paused" }, null],
    ["started", null],
  ];
  for (const [record, expected] of cases) assert.equal(downloadText(record), expected, JSON.stringify(record));
});

test("which navigations adopt a web sign-in", () => {
  const cases = [
    ["https://cloud.example/dashboard", false, true],
    ["http://cloud.example:8443/", false, true],
    ["https://cloud.example/login", false, false],
    ["https://cloud.example/login/confirm", false, false],
    ["https://cloud.example/loginx", false, false],
    ["https://cloud.example/dashboard", true, false],
    ["https://www.cloud.example/", false, false],
    ["https://cloud.example.evil.test/", false, false],
    ["not a url", false, false],
  ];
  for (const [url, isPrivate, expected] of cases) assert.equal(startsSignInAdoption(url, isPrivate, CLOUD), expected, url);
});

test("passkey fallbacks go to the QR sign-in only from the service", () => {
  const cases = [
    ["https://cloud.example/login", true],
    ["https://other.example/", false],
    ["https://sub.cloud.example/", false],
    ["", false],
    [undefined, false],
    ["::", false],
  ];
  for (const [url, expected] of cases) assert.equal(passkeyOpensSignIn(url, CLOUD), expected, String(url));
});

test("the cloud address comes from the host; without one no page is the service's", () => {
  const cases = [
    ["http://127.0.0.1:4567", { baseUrl: "http://127.0.0.1:4567", host: "127.0.0.1", site: "127.0.0.1:4567" }],
    ["https://Cloud.Example/", { baseUrl: "https://Cloud.Example", host: "cloud.example", site: "cloud.example" }],
    [undefined, { baseUrl: "", host: "", site: "" }],
    ["not a url", { baseUrl: "", host: "", site: "" }],
  ];
  for (const [given, expected] of cases) assert.deepEqual(cloudAddressFrom(given), expected, String(given));
  assert.equal(startsSignInAdoption("file:///home/a.html", false, ""), false);
  assert.equal(passkeyOpensSignIn("file:///home/a.html", ""), false);
  // A service address with a port: that port alone is the service's.
  assert.equal(startsSignInAdoption("http://127.0.0.1:4567/dashboard", false, "127.0.0.1:4567"), true);
  assert.equal(startsSignInAdoption("http://127.0.0.1:8000/dashboard", false, "127.0.0.1:4567"), false);
  assert.equal(passkeyOpensSignIn("http://127.0.0.1:8000/", "127.0.0.1:4567"), false);
});

test("blocked counts and titles from events", () => {
  const tabs = [{ id: "tab-1" }, { id: "tab-2" }];
  assert.equal(blockedCountTarget(tabs, "tab-2", tabs[0]), tabs[1]);
  assert.equal(blockedCountTarget(tabs, "tab-9", tabs[0]), tabs[0]);
  assert.equal(blockedCountTarget(tabs, undefined, tabs[0]), tabs[0]);
  const titles = [
    ["  Docs  ", "Old", "Docs"],
    ["   ", "Old", "Old"],
    ["", "Old", null],
    [7, "Old", null],
  ];
  for (const [title, old, expected] of titles) assert.equal(titleFromEvent(title, old), expected, String(title));
});

test("the layout report's fallbacks", () => {
  const cases = [
    [[120.5, false, 288], { toolbarHeight: 120.5, sideMenuWidth: 0 }],
    [[0, true, 0], { toolbarHeight: 84, sideMenuWidth: 288 }],
    [[90, true, 300], { toolbarHeight: 90, sideMenuWidth: 300 }],
  ];
  for (const [args, expected] of cases) assert.deepEqual(boundsOf(...args), expected);
});

// Reports of page loads, in order, as the chrome's listener takes them: the
// saves of the tabs and the state fetches they cost.
function replayNavigations(tab, front, reports) {
  let saves = 0;
  let fetches = 0;
  for (const url of reports) {
    const { persist, refresh } = navigationEffects(tab, url, front);
    if (tab) Object.assign(tab, tabShowingPage(tab, url));
    if (persist) saves += 1;
    if (refresh) fetches += 1;
    if (refresh && !tab?.isPrivate && url !== "") front = url;
  }
  return { saves, fetches };
}

test("a load reported again with the same address costs no further save or state fetch", () => {
  const A = "https://a.example/";
  const B = "https://b.example/";
  const fresh = (isPrivate = false) => ({ url: "", isViewingPage: false, isPrivate });
  const showing = (url, isPrivate = false) => ({ url, isViewingPage: true, isPrivate });
  const cases = [
    ["opened, started and finished in a new tab", fresh(), B, [A, A, A], 1, 1],
    ["a redirect finishes elsewhere", fresh(), B, [A, A, B], 2, 2],
    ["two pages one after the other", showing(B), B, [A, A, A, B, B, B], 2, 2],
    ["reload of the page at the history's front", showing(A), A, [A, A, A], 0, 0],
    ["reload of a page another tab's load moved down the history", showing(A), B, [A, A, A], 0, 1],
    ["the new-tab page left for the address the tab kept", { url: A, isViewingPage: false }, A, [A, A], 1, 1],
    ["a private tab's load", fresh(true), B, [A, A, A], 1, 1],
    ["a private tab's reload, never in the history", showing(A, true), B, [A, A, A], 0, 0],
    ["a tab the chrome does not know", null, B, [A, A, A], 0, 1],
    ["an address typed over the page that became a file: the page shown again", showing(B), B, [A], 1, 1],
    ["a new tab whose first load became a file: no page", showing(A), B, [""], 1, 1],
    ["no page, reported again", fresh(), B, [""], 0, 0],
  ];
  for (const [name, tab, front, reports, saves, fetches] of cases) {
    assert.deepEqual(replayNavigations(tab, front, reports), { saves, fetches }, name);
  }
});

test("a report of the page a tab shows, or of none", () => {
  const opened = (isPrivate) => ({ url: "https://a.example/file.zip", isViewingPage: true, isPrivate, title: "a.example" });
  const cases = [
    ["a page", opened(false), "https://b.example/", { url: "https://b.example/", isViewingPage: true, title: "a.example" }],
    ["no page", opened(false), "", { url: "", isViewingPage: false, title: "New Tab" }],
    ["no page in a private tab", opened(true), "", { url: "", isViewingPage: false, title: "Private Tab" }],
  ];
  for (const [name, tab, url, expected] of cases) {
    const { url: shown, isViewingPage, title } = { ...tab, ...tabShowingPage(tab, url) };
    assert.deepEqual({ url: shown, isViewingPage, title }, expected, name);
  }
});
