// The document's mouse and key handlers that open the popover and close it
// and the toolbar. The loader watches selections (page_life.js) and offers
// the toolbar through offerToolbar().

import { ownMarkAround } from './marks.js';
import { showMarkPopover } from './popover.js';
import { elementOf, hidePopover, hideToolbar, listenTrusted, state, usableSelectionRange } from './shared_state.js';
import { showSelectionToolbar } from './toolbar.js';
import { inInterface } from './ui_root.js';

const UI_SELECTOR = '.orvi-hl-ui';
const EDITABLE_SELECTOR = 'input, textarea, select, [contenteditable="true"], [contenteditable=""], ' + UI_SELECTOR;

function isEditableTarget(node) {
  if (inInterface(node)) return true;
  const el = elementOf(node);
  return Boolean(el && el.closest(EDITABLE_SELECTOR));
}

function selectedText(selection) {
  return selection ? selection.toString().trim() : '';
}

// After a mouse-up the selection has settled: a usable one gets the toolbar,
// anything else closes it.
function offerToolbar() {
  const range = usableSelectionRange();
  if (!range) return hideToolbar();
  if (isEditableTarget(range.startContainer) || isEditableTarget(range.endContainer)) return hideToolbar();
  state.activeRange = range.cloneRange();
  showSelectionToolbar(state.activeRange);
}

// The highlighter's own mark that the user's pointer is on: a click that the
// page's script made on a <label>, which the engine hands on to the label's
// control as the user's own, did not come from a pointer on the mark.
function markUnderPointer(event) {
  const mark = ownMarkAround(event.target);
  if (!mark) return null;
  const hit = document.elementFromPoint(event.clientX, event.clientY);
  return ownMarkAround(hit) === mark ? mark : null;
}

function installDocumentHandlers() {
  listenTrusted(document, 'mousedown', (event) => {
    if (inInterface(event.target) || ownMarkAround(event.target)) return;
    hidePopover();
  });
  listenTrusted(document, 'click', (event) => {
    const mark = markUnderPointer(event);
    if (!mark) return;
    // The click that ends a text selection opens no popover.
    const selection = window.getSelection();
    if (selection && !selection.isCollapsed && selectedText(selection)) return;
    showMarkPopover(mark);
  });
  listenTrusted(document, 'keydown', (event) => {
    if (event.key !== 'Escape') return;
    hideToolbar();
    hidePopover();
  });
}

export { installDocumentHandlers, offerToolbar };
