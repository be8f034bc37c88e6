// Row elements kept per item while the item stays the same, so that a filter
// keystroke, a reopening or a state refresh that changed nothing moves rows in
// and out of their list instead of building a thousand of them again.

// Answers a function that, given a list's items, answers one entry per item:
// `{ key, texts, row }`, where `texts` are what a filter looks at. Entries of
// items equal to ones of the previous call are taken over with their rows;
// the others are built. The chrome replaces its lists and never changes them
// in place, so the same list as last time is taken over as a whole.
export function keptRows(buildRow, textsOf) {
  let source = null;
  let entries = [];
  return (items) => {
    if (items === source) return entries;
    const spare = new Map();
    for (const entry of entries) {
      const same = spare.get(entry.key);
      if (same) same.push(entry);
      else spare.set(entry.key, [entry]);
    }
    entries = items.map((item) => {
      const key = JSON.stringify(item) ?? "";
      return spare.get(key)?.shift() ?? { key, texts: textsOf(item), row: buildRow(item) };
    });
    source = items;
    return entries;
  };
}

// Rows put in place at once: more than a list shows without scrolling.
export const FIRST_ROWS = 40;
// Rows put in place per animation frame after the first ones: a frame's work
// stays short enough for the next keystroke.
export const ROWS_PER_FRAME = 200;

const pending = new WeakMap();

// Makes `rows` the children of `container`, in this order. Rows that go are
// taken out at once; rows already in place stay and keep their layout; rows
// that come are put in, the first FIRST_ROWS of them at once and the others
// over the next frames. A later call for the same container replaces what is
// still to be done.
export function showRows(container, rows) {
  cancelAnimationFrame(pending.get(container) ?? 0);
  pending.delete(container);
  const wanted = new Set(rows);
  for (let child = container.firstChild; child; ) {
    const next = child.nextSibling;
    if (!wanted.has(child)) child.remove();
    child = next;
  }
  let index = 0;
  let at = container.firstChild;
  const placeRows = (budget) => {
    // Someone else changed the list meanwhile: start over from its children.
    if (at && at.parentNode !== container) {
      showRows(container, rows);
      return;
    }
    for (; index < rows.length; index++) {
      const row = rows[index];
      if (row === at) {
        at = at.nextSibling;
        continue;
      }
      if (budget-- === 0) {
        pending.set(container, requestAnimationFrame(() => placeRows(ROWS_PER_FRAME)));
        return;
      }
      container.insertBefore(row, at);
    }
    pending.delete(container);
  };
  placeRows(FIRST_ROWS);
}
