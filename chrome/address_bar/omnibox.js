// The address field: typing, suggestions under the header, arrow keys, Enter.
import { listen } from "../host.js";
import { state, getActiveTab } from "../state.js";
import { byId, el, isShown, show } from "../page/dom.js";
import { syncBoundsNextFrame } from "../events/layout.js";
import { switchToTab } from "../tabs/actions.js";
import { buildSuggestions, clampSelection, moveSelection } from "./suggestions.js";
import { addressInput, setAddressText, syncClearButton, noteUserInAddressField } from "./header.js";
import { addressFieldEscape } from "./escape_rule.js";
import { navigate } from "./navigate.js";

// Long enough for a click on a row to land before the list goes away.
const CLOSE_AFTER_BLUR_MS = 120;

const list = () => byId("omnibox-suggestions");

// Set between a request to focus the field with its text selected and the
// focus itself.
let selectOnFocus = false;

export const suggestionsOpen = () => isShown(list());

export function closeOmniboxSuggestions() {
  const box = list();
  if (!isShown(box)) return;
  show(box, false);
  state.omniboxSelectedIndex = -1;
  syncBoundsNextFrame();
}

export function activateOmniboxItem(item) {
  closeOmniboxSuggestions();
  if (item.type === "tab") return switchToTab(item.tabId);
  return navigate(item.url);
}

const ROW = "flex items-center gap-3 w-full px-3 py-1.5 text-left cursor-pointer hover:bg-base-200";

function row(item, selected) {
  const button = el("button", `${ROW} ${selected ? "bg-base-200" : ""}`);
  button.type = "button";
  button.tabIndex = -1;
  button.setAttribute("role", "option");
  button.setAttribute("aria-selected", String(selected));
  const text = el("span", "flex flex-col min-w-0 flex-1");
  text.append(el("span", "font-semibold truncate", item.title), el("span", "text-xs opacity-60 truncate", item.url));
  button.append(text, el("span", "badge badge-ghost badge-sm", item.badge));
  // Acts on the press, before the address field loses the focus.
  button.addEventListener("mousedown", (event) => {
    event.preventDefault();
    activateOmniboxItem(item);
  });
  return button;
}

export function renderOmniboxSuggestions() {
  const box = list();
  if (!box) return;
  const items = buildSuggestions(addressInput()?.value, {
    tabs: state.tabs,
    bookmarks: state.browserState?.bookmarks,
    history: state.browserState?.history,
  });
  state.omniboxItems = items;
  if (!items.length) {
    closeOmniboxSuggestions();
    return;
  }
  state.omniboxSelectedIndex = clampSelection(state.omniboxSelectedIndex, items.length);
  box.replaceChildren(...items.map((item, i) => row(item, i === state.omniboxSelectedIndex)));
  show(box, true);
  syncBoundsNextFrame();
}

// The key goes on to the chrome's own Escape rule, which may stop the page.
function onEscape(event) {
  const input = addressInput();
  const pageAddress = getActiveTab()?.url ?? "";
  const action = addressFieldEscape({ suggestionsOpen: suggestionsOpen(), text: input?.value, pageAddress });
  if (!action) return;
  event.preventDefault();
  if (action === "close-suggestions") {
    closeOmniboxSuggestions();
    return;
  }
  setAddressText(pageAddress);
  syncClearButton();
  input?.select();
}

// The user's own entering of the field (Ctrl+L, a press, a key) makes the tab
// theirs: a tab that a page opened no longer closes under them when its
// address turns out to be a file.
function claimActiveTab() {
  const tab = getActiveTab();
  if (tab) tab.openedFromPage = false;
}

// The user has left the field without opening anything: it shows where the
// tab is now.
function leaveField() {
  noteUserInAddressField(false);
  selectOnFocus = false;
  setAddressText(getActiveTab()?.url);
  syncClearButton();
  setTimeout(closeOmniboxSuggestions, CLOSE_AFTER_BLUR_MS);
}

function onKeydown(event) {
  selectOnFocus = false;
  claimActiveTab();
  if (event.key === "Escape") {
    onEscape(event);
    return;
  }
  if (!suggestionsOpen()) return;
  const count = state.omniboxItems.length;
  if (event.key === "ArrowDown" || event.key === "ArrowUp") {
    event.preventDefault();
    state.omniboxSelectedIndex = moveSelection(state.omniboxSelectedIndex, count, event.key);
    renderOmniboxSuggestions();
  } else if (event.key === "Enter" && state.omniboxSelectedIndex >= 0) {
    event.preventDefault();
    const item = state.omniboxItems[state.omniboxSelectedIndex];
    if (item) activateOmniboxItem(item);
  }
}

export function wireAddressField() {
  const input = addressInput();
  if (!input) return;
  input.addEventListener("input", () => {
    syncClearButton();
    state.omniboxSelectedIndex = -1;
    renderOmniboxSuggestions();
  });
  // The list opens only as the user types: the field also gains the focus
  // when the chrome's view gets the keyboard back (a tab closed or hidden
  // under it), and a list then would catch the letters meant for the page.
  input.addEventListener("focus", () => {
    noteUserInAddressField(true);
    if (selectOnFocus) input.select();
    selectOnFocus = false;
  });
  input.addEventListener("mousedown", claimActiveTab);
  input.addEventListener("blur", () => {
    // Still the focused element: the chrome's view lost the keyboard as a
    // whole, to another window, which leaves the field as it is, as every
    // browser does, or to a page, which the host tells of.
    if (document.activeElement === input) {
      setTimeout(closeOmniboxSuggestions, CLOSE_AFTER_BLUR_MS);
      return;
    }
    leaveField();
  });
  // A press in a page, or the keyboard handed to it. The chrome's document
  // lost the keyboard as a whole, and no blur follows the field's own.
  listen("browser-page-focused", () => {
    if (document.activeElement !== input) return;
    input.blur();
    leaveField();
  });
  input.addEventListener("keydown", onKeydown);
  byId("search-form")?.addEventListener("submit", (event) => {
    event.preventDefault();
    navigate(input.value);
  });
  byId("search-clear")?.addEventListener("click", () => {
    input.value = "";
    syncClearButton();
    renderOmniboxSuggestions();
    input.focus();
  });
}

// Focuses the address field with its text selected. The engine may give the
// field its focus only once the chrome's view has the keyboard back, and then
// puts the caret back where it was: the text is selected again on that focus.
// An open modal dialog keeps the focus, and the user stays where they were.
export function focusAddressBar() {
  const input = addressInput();
  if (!input) return;
  selectOnFocus = true;
  input.focus();
  if (document.activeElement !== input) {
    selectOnFocus = false;
    return;
  }
  noteUserInAddressField(true);
  claimActiveTab();
  input.select();
}
