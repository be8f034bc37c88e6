// How far the tab strip scrolls: to bring the active chip into sight, and for
// a mouse wheel turned over it. Pure: the strip measures and applies.

// A wheel's line, in pixels, where the wheel reports lines: about a third of
// a chip.
const WHEEL_LINE_PX = 40;

// The strip's scroll offset that shows the whole chip spanning `start` to
// `end` (in the strip's content coordinates) in a view `width` wide now
// scrolled to `scrollLeft`: unchanged when the chip is in sight, else the
// least move that brings it in; a chip wider than the view shows its start.
export function offsetToReveal(start, end, scrollLeft, width) {
  if (start < scrollLeft) return start;
  if (end > scrollLeft + width) return Math.min(start, end - width);
  return scrollLeft;
}

// How many pixels a wheel event scrolls the strip sideways, or 0 to leave the
// event to the engine. A wheel turned up or down scrolls the strip left or
// right; a sideways one (Shift held, a touchpad's sideways swipe) the engine
// scrolls sideways by itself already. `deltaMode` is the event's unit: 0
// pixels, 1 lines, 2 pages of `pageWidth`.
export function wheelScrollBy({ deltaX, deltaY, deltaMode }, pageWidth) {
  if (Math.abs(deltaY) <= Math.abs(deltaX)) return 0;
  const unit = deltaMode === 1 ? WHEEL_LINE_PX : deltaMode === 2 ? pageWidth : 1;
  return deltaY * unit;
}
