// Where the toolbar and the popover stand: 10 px above the rectangle they
// belong to and centred on it, at least 8 px below the document's top, 8 px
// from the viewport's left edge and 12 px from its right edge.

const GAP_ABOVE = 10;
const MARGIN = 8;
const RIGHT_MARGIN = 12;

// `rect` in viewport coordinates; the answer in document coordinates.
function floatingPosition(rect, size, view) {
  const top = Math.max(MARGIN, rect.top + view.scrollY - size.height - GAP_ABOVE);
  const largestLeft = Math.max(MARGIN, view.width - size.width - RIGHT_MARGIN);
  const centred = rect.left + rect.width / 2 - size.width / 2;
  const left = Math.max(MARGIN, Math.min(largestLeft, centred)) + view.scrollX;
  return { top, left };
}

function positionFloatingElement(el, rect) {
  const box = el.getBoundingClientRect();
  const view = { width: window.innerWidth, scrollX: window.scrollX, scrollY: window.scrollY };
  const { top, left } = floatingPosition(rect, { width: box.width, height: box.height }, view);
  el.style.top = top + 'px';
  el.style.left = left + 'px';
}

export { floatingPosition, positionFloatingElement };
