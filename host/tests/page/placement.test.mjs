import assert from 'node:assert/strict';
import { test } from 'node:test';

import { floatingPosition } from '../../src/highlights/page/placement.js';

test('the panel stands 10 px above its rectangle, or below it without room above, centred, wholly in view', () => {
  const size = { width: 200, height: 40 };
  const view = { width: 1000, height: 800, scrollX: 0, scrollY: 0 };
  const at = (change) => ({ ...view, ...change });
  const line = (top, left = 400, width = 100) => ({ top, left, width, height: 20 });
  const cases = [
    // name, rectangle, view, expected top and left (document coordinates)
    ['room above', line(300), view, { top: 250, left: 350 }],
    ['just room above', line(58), view, { top: 8, left: 350 }],
    ['a pixel short above', line(57), view, { top: 87, left: 350 }],
    ["the document's first line", line(20), view, { top: 50, left: 350 }],
    ['scrolled', line(300), at({ scrollX: 30, scrollY: 500 }), { top: 750, left: 380 }],
    ["the view's first line, scrolled", line(30), at({ scrollY: 2000 }), { top: 2060, left: 350 }],
    ['a selection as tall as the view', { top: 5, left: 400, width: 100, height: 780 }, view, { top: 752, left: 350 }],
    ['text below the view', line(900), view, { top: 752, left: 350 }],
    ['a view lower than the panel', line(10), at({ height: 30 }), { top: 8, left: 350 }],
    ['the left edge', line(300, 0, 40), view, { top: 250, left: 8 }],
    ['the right edge', line(300, 950, 40), view, { top: 250, left: 788 }],
    ['a view narrower than the panel', line(300, 0, 10), at({ width: 150 }), { top: 250, left: 8 }],
  ];
  for (const [name, rect, within, expected] of cases) {
    assert.deepEqual(floatingPosition(rect, size, within), expected, name);
  }
});
