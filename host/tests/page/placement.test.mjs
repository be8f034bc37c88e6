import assert from 'node:assert/strict';
import { test } from 'node:test';

import { floatingPosition } from '../../src/highlights/page/placement.js';

test('the toolbar stands 10 px above its rectangle, centred, within the margins', () => {
  const size = { width: 200, height: 40 };
  const view = { width: 1000, scrollX: 0, scrollY: 0 };
  const cases = [
    // rectangle, view, expected top and left
    [{ top: 300, left: 400, width: 100 }, view, { top: 250, left: 350 }],
    [{ top: 20, left: 400, width: 100 }, view, { top: 8, left: 350 }], // the very top
    [{ top: 300, left: 0, width: 40 }, view, { top: 250, left: 8 }], // the left edge
    [{ top: 300, left: 950, width: 40 }, view, { top: 250, left: 788 }], // the right edge
    [{ top: 300, left: 400, width: 100 }, { width: 1000, scrollX: 30, scrollY: 500 }, { top: 750, left: 380 }],
    [{ top: 300, left: 0, width: 10 }, { width: 150, scrollX: 0, scrollY: 0 }, { top: 250, left: 8 }],
  ];
  for (const [rect, at, expected] of cases) {
    assert.deepEqual(floatingPosition(rect, size, at), expected, JSON.stringify([rect, at]));
  }
});
