// The chrome's dialogs give the keyboard back where they found it. While a
// tab's page has the keyboard, the chrome's document keeps the field it last
// had as its active element; a dialog opened then would hand the keyboard to
// that field when it closes, and the address field would open its
// suggestions over the page the user was in.
import { invokeQuietly } from "../host.js";
import { getActiveTab } from "../state.js";
import { byId } from "./dom.js";

export const DIALOG_IDS = ["library-modal", "highlights-modal", "ua-modal", "auth-modal", "clear-data-modal"];

export const anyDialogOpen = () => DIALOG_IDS.some((id) => byId(id)?.open);

let backToPage = false;

// Called when a dialog is asked for, before the chrome takes the keyboard. A
// dialog that replaces another keeps the first one's note.
export function noteKeyboardForDialog() {
  if (anyDialogOpen()) return;
  backToPage = !document.hasFocus() && Boolean(getActiveTab()?.isViewingPage);
  if (backToPage) document.activeElement?.blur?.();
}

// Takes the keyboard into the chrome for a dialog that opens now.
export async function takeKeyboardForDialog() {
  noteKeyboardForDialog();
  await invokeQuietly("focus_toolbar");
}

// Called when a dialog has closed and the tab's view is shown again.
export function giveKeyboardBack() {
  if (anyDialogOpen()) return;
  const toPage = backToPage && Boolean(getActiveTab()?.isViewingPage);
  backToPage = false;
  if (toPage) invokeQuietly("focus_page");
}
