// Brings the page's marks in line with a list of highlights: marks of ids no
// longer listed go, listed highlights are recoloured or marked. Marks of
// highlights still being saved stay.

import { findRangeForHighlight } from './find.js';
import { allMarks, markIdOf, unwrapHighlightMarks, updateMarkColorInDom, wrapRangeWithMarks } from './marks.js';
import { isTemporaryId } from './save.js';

function applyHighlightsToDom(highlights) {
  if (!Array.isArray(highlights)) return;
  const listed = new Set(highlights.map((hl) => String(hl && hl.id)));
  const shown = new Set();
  for (const mark of allMarks()) {
    const id = markIdOf(mark);
    if (id && !isTemporaryId(id) && !listed.has(id)) {
      unwrapHighlightMarks(id);
    } else {
      shown.add(id);
    }
  }
  // Earlier highlights claim shared text first.
  for (const hl of highlights) {
    if (!hl || typeof hl !== 'object') continue;
    const id = String(hl.id);
    if (shown.has(id)) {
      updateMarkColorInDom(id, hl.color, hl.note);
      continue;
    }
    // Not found now: it stays listed and the next reconciliation tries again.
    const range = findRangeForHighlight(hl);
    if (range && wrapRangeWithMarks(range, id, hl.color, hl.note).length > 0) shown.add(id);
  }
}

export { applyHighlightsToDom };
