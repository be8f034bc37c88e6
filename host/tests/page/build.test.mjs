import assert from 'node:assert/strict';
import { test } from 'node:test';

import { BUILD_ADDRESS, BUILD_TIMEOUT_MS, createHighlighterBuilder } from '../../src/highlights/page/build.js';

function fakeTimers() {
  let nextId = 1;
  const timers = new Map();
  return {
    setTimer: (run) => {
      timers.set(nextId, run);
      return nextId++;
    },
    clearTimer: (id) => timers.delete(id),
    fireAll() {
      const due = [...timers.values()];
      timers.clear();
      for (const run of due) run();
    },
    pending: () => timers.size,
  };
}

function builder(posted, timers, post) {
  return createHighlighterBuilder({
    post: post || ((address) => posted.push(address)),
    setTimer: timers.setTimer,
    clearTimer: timers.clearTimer,
  });
}

test('callers waiting together ask for the highlighter once and all get it', async () => {
  const posted = [];
  const timers = fakeTimers();
  const b = builder(posted, timers);
  const first = b.build();
  const second = b.build();
  assert.deepEqual(posted, [BUILD_ADDRESS]);
  assert.equal(b.built(), null);
  const functions = { name: 'highlighter' };
  b.ready(functions);
  assert.equal(await first, functions);
  assert.equal(await second, functions);
  assert.equal(timers.pending(), 0);
  // Built: later callers get it at once, and a second arrival changes nothing.
  b.ready({ name: 'other' });
  assert.equal(await b.build(), functions);
  assert.deepEqual(posted, [BUILD_ADDRESS]);
});

test('a build that never comes or cannot be asked for fails, and may be asked for again', async () => {
  const posted = [];
  const timers = fakeTimers();
  const b = builder(posted, timers);
  const lost = b.build();
  timers.fireAll();
  await assert.rejects(lost, /Request timed out/);
  assert.ok(BUILD_TIMEOUT_MS >= 1000);
  const again = b.build();
  assert.deepEqual(posted, [BUILD_ADDRESS, BUILD_ADDRESS]);
  b.ready({ name: 'late' });
  assert.deepEqual(await again, { name: 'late' });

  const refused = builder([], fakeTimers(), () => {
    throw new Error('no channel');
  });
  await assert.rejects(refused.build(), /no channel/);
  await assert.rejects(refused.build(), /no channel/);
});
