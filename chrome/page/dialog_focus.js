// The chrome's dialogs take the keyboard while they are open and, once
// closed, give it to what the active tab shows: its page, or the new-tab
// page's search box. Left to itself, a closed dialog hands the keyboard to
// the element that had it before, such as the toolbar button that opened it,
// where the next letters would be lost.
import { invokeQuietly } from "../host.js";
import { byId } from "./dom.js";
import { giveKeyboardToActiveTab } from "../tabs/keyboard.js";

export const DIALOG_IDS = ["library-modal", "highlights-modal", "ua-modal", "auth-modal", "clear-data-modal"];

export const anyDialogOpen = () => DIALOG_IDS.some((id) => byId(id)?.open);

// A press forwarded from a page leaves the keyboard in the tab's view.
export function takeKeyboardForDialog() {
  return invokeQuietly("focus_toolbar");
}

// Called when a dialog has closed and the tab's view is shown again. A
// dialog that another replaces keeps the keyboard in the chrome.
export function giveKeyboardBack() {
  if (anyDialogOpen()) return;
  giveKeyboardToActiveTab();
}
