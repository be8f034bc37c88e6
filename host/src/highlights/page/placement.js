// Where the toolbar and the popover stand: centred on the rectangle they
// belong to, 10 px above it, or 10 px below it when the view has too little
// room above it, and always wholly in the view where it is tall enough: at
// least 8 px from its top and bottom edges, 8 px from its left edge and 12 px
// from its right edge. A panel above the view's top would be out of reach
// without scrolling, and one held at the document's top would cover the text.

const GAP = 10;
const MARGIN = 8;
const RIGHT_MARGIN = 12;

// Viewport coordinates.
function panelTop(rect, height, viewHeight) {
  const above = rect.top - height - GAP;
  const wanted = above >= MARGIN ? above : rect.top + rect.height + GAP;
  // Where neither side has room (a selection as tall as the view), the panel
  // stays in view over the text.
  const lowest = viewHeight - height - MARGIN;
  return Math.max(MARGIN, Math.min(wanted, lowest));
}

// `rect` in viewport coordinates; the answer in document coordinates.
function floatingPosition(rect, size, view) {
  const top = panelTop(rect, size.height, view.height) + view.scrollY;
  const largestLeft = Math.max(MARGIN, view.width - size.width - RIGHT_MARGIN);
  const centred = rect.left + rect.width / 2 - size.width / 2;
  const left = Math.max(MARGIN, Math.min(largestLeft, centred)) + view.scrollX;
  return { top, left };
}

function positionFloatingElement(el, rect) {
  const box = el.getBoundingClientRect();
  const view = {
    width: window.innerWidth,
    height: window.innerHeight,
    scrollX: window.scrollX,
    scrollY: window.scrollY,
  };
  const { top, left } = floatingPosition(rect, { width: box.width, height: box.height }, view);
  el.style.top = top + 'px';
  el.style.left = left + 'px';
}

export { floatingPosition, positionFloatingElement };
