// The chrome's one message line, on the new-tab page. A new message replaces
// the last one; nothing clears it.
import { byId } from "./dom.js";

export function setStatus(text) {
  const line = byId("nav-status");
  if (line) line.textContent = text;
}
