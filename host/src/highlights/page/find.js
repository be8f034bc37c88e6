// Ties highlights to the page's text: the context recorded when a highlight
// is made, and the range of its text on a later visit, looked for first in
// the element where its selection began, then in the whole body.

import { contextAround, findQuoteOffsets } from './anchoring.js';
import { buildTextIndex, locateOffsets, positionOf } from './text_index.js';
import { firstNodeAt } from './xpath.js';

function rangeFromCharOffsets(segments, startChar, endChar) {
  const at = locateOffsets(segments, startChar, endChar);
  if (!at) return null;
  try {
    const range = document.createRange();
    range.setStart(at.startNode, at.startOffset);
    range.setEnd(at.endNode, at.endOffset);
    return range;
  } catch (_) {
    return null;
  }
}

// The text before and after a range in the body's text, 64 characters at
// most on each side; both empty when either end is not in an indexed text node.
function extractContextAroundRange(range) {
  const { segments, fullText } = buildTextIndex();
  const start = positionOf(segments, range.startContainer, range.startOffset);
  const end = positionOf(segments, range.endContainer, range.endOffset);
  if (start === null || end === null || end < start) return { prefix: '', suffix: '' };
  return contextAround(fullText, start, end);
}

function findRangeInSubtree(rootNode, hl) {
  const { segments, fullText } = buildTextIndex(rootNode);
  const offsets = findQuoteOffsets(fullText, hl);
  return offsets ? rangeFromCharOffsets(segments, offsets.start, offsets.end) : null;
}

function findRangeForHighlight(hl) {
  const path = hl && typeof hl.xpath === 'string' ? hl.xpath : '';
  if (path) {
    const recorded = firstNodeAt(document, path);
    const range = recorded && findRangeInSubtree(recorded, hl);
    if (range) return range;
  }
  return document.body ? findRangeInSubtree(document.body, hl) : null;
}

export { extractContextAroundRange, findRangeForHighlight };
