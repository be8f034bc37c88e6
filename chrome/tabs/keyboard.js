// Puts the keyboard where the user is about to type: the new-tab page's
// search box, or the active tab's page.
import { invokeQuietly } from "../host.js";
import { byId } from "../page/dom.js";
import { getActiveTab } from "../state.js";
import { keyboardAtStart } from "./model.js";

// Gives the new-tab page's search box the keyboard. The box takes the focus
// before the chrome's view takes the keyboard back from a page, so that keys
// typed in the chrome meanwhile already land in it.
export function focusHomeSearch() {
  byId("home-search-input")?.focus();
  return invokeQuietly("focus_toolbar");
}

// Every tab on the new-tab page shows the one search box: a new tab's box
// must not hold what was typed for another tab.
export function focusEmptyHomeSearch() {
  const input = byId("home-search-input");
  if (input) input.value = "";
  return focusHomeSearch();
}

// Gives the keyboard to what the active tab shows: its page, or the new-tab
// page's search box. The chrome's own field lets go of it first: the
// chrome's view gets the keyboard back when a tab's view is hidden under it,
// and a field still focused then would take the letters meant for the page.
export async function giveKeyboardToActiveTab() {
  const tab = getActiveTab();
  if (!tab) return;
  if (!tab.isViewingPage) {
    await focusHomeSearch();
    return;
  }
  document.activeElement?.blur?.();
  await invokeQuietly("focus_page");
}

// Whether the user is in one of the chrome's own fields (the address bar, a
// dialog's filter, the find bar), also while another window has the keyboard.
export function chromeFieldHasKeyboard() {
  return Boolean(document.activeElement?.matches?.("input, textarea, select, [contenteditable]"));
}

// Once the saved tabs are back, the keyboard goes to what the active tab shows.
export async function focusActiveTabAtStart() {
  const current = document.activeElement;
  const target = keyboardAtStart(getActiveTab(), Boolean(current) && current !== document.body);
  if (target === "page") {
    await invokeQuietly("focus_page");
  } else if (target === "home-search") {
    await focusHomeSearch();
  }
}
