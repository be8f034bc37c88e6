// Saving a new highlight from a range: its marks appear at once under a
// temporary id and take the real id when the browser confirms the creation;
// a failed creation takes them away again.

import { extractContextAroundRange } from './find.js';
import { marksOf, setMarkId, unwrapHighlightMarks, wrapRangeWithMarks } from './marks.js';
import { pageAddress } from './page_address.js';
import { hideToolbar, sendBg, state } from './shared_state.js';
import { showToast } from './toast.js';
import { computeXPath } from './xpath.js';

const TEMPORARY_PREFIX = 'pending-';

function makeTemporaryId() {
  return TEMPORARY_PREFIX + Date.now() + '-' + Math.random().toString(36).slice(2, 7);
}

function isTemporaryId(id) {
  return String(id).startsWith(TEMPORARY_PREFIX);
}

function isPresent(value) {
  if (value === null || value === undefined || value === '') return false;
  return typeof value !== 'object' || Object.keys(value).length > 0;
}

// The record of the new highlight, all taken before the marks change the page.
function describeRange(range, quote, colorKey, note) {
  const context = extractContextAroundRange(range);
  return {
    page_url: pageAddress(),
    page_title: document.title || location.hostname,
    quote_text: quote,
    prefix_text: context.prefix,
    suffix_text: context.suffix,
    xpath: computeXPath(range.startContainer),
    start_offset: range.startOffset,
    end_offset: range.endOffset,
    color: colorKey,
    note: note || '',
  };
}

async function saveSelectionHighlight(range, colorKey, note) {
  if (!range || range.collapsed) return;
  const quote = range.toString().trim();
  if (!quote) return;
  const payload = describeRange(range, quote, colorKey, note);
  const temporaryId = makeTemporaryId();
  wrapRangeWithMarks(range, temporaryId, colorKey, payload.note);
  const selection = window.getSelection();
  if (selection) selection.removeAllRanges();
  hideToolbar();

  let reply;
  try {
    reply = await sendBg({ type: 'CREATE_HIGHLIGHT', payload });
  } catch (error) {
    unwrapHighlightMarks(temporaryId);
    showToast((error && error.message) || 'Failed to save highlight.', true);
    return;
  }
  if (!reply || reply.ok !== true || !reply.highlight) {
    unwrapHighlightMarks(temporaryId);
    showToast((reply && reply.error) || 'Could not save highlight.', true);
    return;
  }
  for (const mark of marksOf(temporaryId)) setMarkId(mark, reply.highlight.id);
  state.cachedHighlights.unshift(reply.highlight);
  showToast(isPresent(reply.summary) ? 'Highlighted & summarized!' : 'Saved to OrviHighlights!', false);
}

// The browser's own request to save what the user selected.
function saveCurrentSelection(color) {
  const selection = window.getSelection();
  if (!selection || selection.isCollapsed || selection.rangeCount === 0) {
    showToast('Select text on the page first.', true);
    return;
  }
  const chosen = typeof color === 'string' && color ? color : state.defaultColor;
  saveSelectionHighlight(selection.getRangeAt(0).cloneRange(), chosen, '');
}

export { isTemporaryId, saveCurrentSelection, saveSelectionHighlight };
