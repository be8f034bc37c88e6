// Which browser action a Ctrl/⌘ key press stands for. Pure: the runner maps the
// action names onto the chrome.

// Rows are tried top to bottom; the first that matches wins. `shift`/`alt`
// true means the row needs that modifier; absent means the row ignores it.
const ROWS = [
  { key: "l", action: "focus-address" },
  { key: "t", shift: true, action: "reopen-closed-tab" },
  { key: "t", action: "new-tab" },
  { key: "n", shift: true, action: "new-private-tab" },
  { key: "w", action: "close-tab" },
  { key: "b", shift: true, action: "toggle-bookmarks-bar" },
  { key: "r", shift: true, action: "toggle-reader" },
  { key: "h", shift: true, action: "highlight-selection" },
  { key: "i", alt: true, action: "devtools" },
  { key: "arrowleft", alt: true, action: "previous-tab" },
  { key: "arrowright", alt: true, action: "next-tab" },
  { key: "h", action: "show-history" },
  { key: "j", action: "show-downloads" },
  { key: "f", action: "find" },
  { key: "p", action: "print" },
  { key: "c", shift: true, action: "copy-url" },
  { key: "r", action: "reload" },
  { key: "[", action: "back" },
  { key: "]", action: "forward" },
  { key: "=", action: "zoom-in" },
  { key: "+", action: "zoom-in" },
  { key: "-", action: "zoom-out" },
  { key: "0", action: "zoom-reset" },
];

// Returns { action } or, for the digit keys, { action: 'select-tab', index }.
export function shortcutAction(key, shift = false, alt = false) {
  if (typeof key !== "string") return null;
  const k = key.toLowerCase();
  const row = ROWS.find((r) => r.key === k && (!r.shift || shift) && (!r.alt || alt));
  if (row) return { action: row.action };
  if (/^[1-9]$/.test(k)) return { action: "select-tab", index: Number(k) - 1 };
  return null;
}

// Keys the chrome's own key handler takes from the page when Ctrl/⌘ is held.
const CTRL_KEYS = new Set([..."ltwhjfpr[]=+-0123456789"]);
const CTRL_SHIFT_KEYS = new Set([..."ncbrh"]);
const CTRL_ALT_KEYS = new Set(["arrowleft", "arrowright", "i"]);

// This desktop's back and forward keys, Alt with an arrow, stand for these
// presses. The window hands them to the chrome while it has the keyboard.
const ALT_ARROW_KEYS = { arrowleft: "[", arrowright: "]" };

// Returns the step to take for a key-down event of the chrome page:
//   { step: 'devtools' } | { step: 'escape' } | { step: 'cycle', by }
//   | { step: 'shortcut', key, shift, alt } | null (leave the key alone).
export function routeKeydown({ key, code, ctrlKey, metaKey, altKey, shiftKey }) {
  if (key === "F12") return { step: "devtools" };
  if (key === "Escape") return { step: "escape" };
  // With Control and Shift the engine may name the key "Unidentified".
  const tab = key === "Tab" || code === "Tab";
  if (tab && ctrlKey && !metaKey && !altKey) return { step: "cycle", by: shiftKey ? -1 : 1 };
  if (altKey && !ctrlKey && !metaKey && !shiftKey) {
    const press = ALT_ARROW_KEYS[String(key).toLowerCase()];
    return press ? { step: "shortcut", key: press, shift: false, alt: false } : null;
  }
  if (!ctrlKey && !metaKey) return null;
  const k = String(key).toLowerCase();
  if (altKey && CTRL_ALT_KEYS.has(k)) return { step: "shortcut", key: k, shift: Boolean(shiftKey), alt: true };
  if (CTRL_KEYS.has(k) || (shiftKey && CTRL_SHIFT_KEYS.has(k))) {
    return { step: "shortcut", key: k, shift: Boolean(shiftKey), alt: Boolean(altKey) };
  }
  return null;
}

// What Escape closes, in order of precedence; 'stop' stops a loading page only
// when nothing of the chrome's own is in front of it. The side menu stays
// open when a dialog or a field has already used the key (`keyTaken`).
export function escapeAction({
  popoverOpen, contextMenuOpen, suggestionsOpen, sideMenuOpen, keyTaken, dialogOpen, findBarOpen, activeLoading,
}) {
  if (popoverOpen) return "close-popover";
  if (contextMenuOpen) return "close-context-menu";
  if (suggestionsOpen) return "close-suggestions";
  if (sideMenuOpen && !keyTaken) return "close-side-menu";
  if (!dialogOpen && !findBarOpen && activeLoading) return "stop";
  return null;
}

// The `browser-shortcut` payload, from pages ({key, shift}) or the menu ({alt, key, shift}).
export function shortcutFromPayload(payload) {
  if (!payload || typeof payload !== "object" || typeof payload.key !== "string" || !payload.key) return null;
  return { key: payload.key, shift: Boolean(payload.shift), alt: Boolean(payload.alt) };
}

export const MENU_ACTIONS = Object.freeze([
  "devtools", "stop_loading", "pip", "toggle_side_menu", "nav_home", "toggle_bookmark",
  "show_bookmarks", "show_highlights", "cache_site", "remove_site_cache", "user_agent", "open_external",
]);

// The `browser-menu-action` payload: a bare id, or an object carrying it as `action`.
export function menuActionFromPayload(payload) {
  const id = typeof payload === "string" ? payload : payload?.action;
  return typeof id === "string" && MENU_ACTIONS.includes(id) ? id : null;
}
