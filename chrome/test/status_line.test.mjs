import { test } from "node:test";
import assert from "node:assert/strict";
import { statusLineText } from "../page/status_line.js";

const HINT = "Press Ctrl+L to search";
const failed = { text: "Navigation error: Unsupported URL scheme: ftp", url: "ftp://a.example/f", at: 2 };
const refusedTab = { isViewingPage: false, url: "ftp://a.example/f", navigationError: failed };

test("a failed navigation is said on its own tab only, until the tab moves on or another message comes", () => {
  const cases = [
    ["the refused tab", refusedTab, null, failed.text],
    ["another tab without a page", { isViewingPage: false, url: "" }, null, HINT],
    ["another tab that kept an address", { isViewingPage: false, url: "https://b.example/" }, null, HINT],
    ["the refused tab after an older message", refusedTab, { text: "Downloaded a.zip to Downloads", at: 1 }, failed.text],
    ["the refused tab after a newer message", refusedTab, { text: "Downloaded a.zip to Downloads", at: 3 },
      "Downloaded a.zip to Downloads"],
    ["another tab after a message", { isViewingPage: false, url: "" }, { text: "Saved highlight", at: 1 },
      "Saved highlight"],
    ["the refused tab gone home", { ...refusedTab, url: "" }, null, HINT],
    ["the refused tab now on another address", { ...refusedTab, url: "https://c.example/" }, null, HINT],
    ["the refused tab showing a page since", { ...refusedTab, isViewingPage: true }, null, HINT],
    ["no tab", undefined, null, HINT],
  ];
  for (const [name, tab, shared, expected] of cases) assert.equal(statusLineText(tab, shared, HINT), expected, name);
});
