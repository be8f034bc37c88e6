// Buttons that each invoke one command on the active tab and change nothing
// in the chrome.
import { invokeQuietly } from "../host.js";
import { byId } from "./dom.js";

export const COMMAND_BUTTONS = {
  "nav-back": "browser_back",
  "nav-forward": "browser_forward",
  "reader-btn": "browser_toggle_reader",
  "devtools-btn": "browser_devtools",
  "pip-btn": "browser_pip",
  "side-print-btn": "browser_print",
  "nav-external": "open_current_external",
};

export function wireCommandButtons() {
  for (const [id, command] of Object.entries(COMMAND_BUTTONS)) {
    byId(id)?.addEventListener("click", () => invokeQuietly(command));
  }
}
