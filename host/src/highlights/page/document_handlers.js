// The document's mouse and key handlers that open and close the toolbar and
// the popover.

import { MARK_SELECTOR } from './marks.js';
import { showMarkPopover } from './popover.js';
import { elementOf, hidePopover, hideToolbar, listenTrusted, state } from './state.js';
import { showSelectionToolbar } from './toolbar.js';

const MAX_SELECTION_LENGTH = 10000;
const SELECTION_SETTLE_MS = 10;
const UI_SELECTOR = '.orvi-hl-ui';
const EDITABLE_SELECTOR = 'input, textarea, select, [contenteditable="true"], [contenteditable=""], ' + UI_SELECTOR;

function isEditableTarget(node) {
  const el = elementOf(node);
  return Boolean(el && el.closest(EDITABLE_SELECTOR));
}

function liesIn(target, selector) {
  const el = elementOf(target);
  return Boolean(el && el.closest(selector));
}

function selectedText(selection) {
  return selection ? selection.toString().trim() : '';
}

// After a mouse-up the selection has settled: a usable one gets the toolbar,
// anything else closes it.
function offerToolbar() {
  const selection = window.getSelection();
  if (!selection || selection.isCollapsed || selection.rangeCount === 0) return hideToolbar();
  const text = selectedText(selection);
  if (!text || text.length > MAX_SELECTION_LENGTH) return hideToolbar();
  const range = selection.getRangeAt(0);
  if (isEditableTarget(range.startContainer) || isEditableTarget(range.endContainer)) return hideToolbar();
  state.activeRange = range.cloneRange();
  showSelectionToolbar(state.activeRange);
}

function installDocumentHandlers() {
  listenTrusted(document, 'mouseup', (event) => {
    if (!state.highlightsEnabled || liesIn(event.target, UI_SELECTOR)) return;
    setTimeout(offerToolbar, SELECTION_SETTLE_MS);
  });
  listenTrusted(document, 'mousedown', (event) => {
    if (liesIn(event.target, UI_SELECTOR) || liesIn(event.target, MARK_SELECTOR)) return;
    hidePopover();
  });
  listenTrusted(document, 'click', (event) => {
    const el = elementOf(event.target);
    const mark = el && el.closest(MARK_SELECTOR);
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

export { installDocumentHandlers };
