// The chrome's one message line, on the new-tab page. A new message replaces
// the last one; nothing clears it. A failed navigation is noted on its tab and
// said only while that tab is the active one.
import { byId, setText } from "./dom.js";
import { getActiveTab } from "../state.js";
import { statusLineText } from "./status_line.js";

let said = 0;
let shared = null;
// What the page's markup puts in the line until the first message.
let hint = null;

export function syncStatusLine() {
  const line = byId("nav-status");
  if (!line) return;
  hint ??= line.textContent;
  setText(line, statusLineText(getActiveTab(), shared, hint));
}

export function setStatus(text) {
  shared = { text, at: ++said };
  syncStatusLine();
}

// `tab` could not open `url`.
export function setNavigationError(tab, url, text) {
  tab.navigationError = { text, url, at: ++said };
  syncStatusLine();
}
