import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createBridgeClient, cutIntoPieces } from '../../src/highlights/page/bridge_client.js';

// Timers that run only when the test moves the clock.
function fakeClock(start = 1700000000000) {
  let now = start;
  let nextId = 1;
  const timers = new Map();
  return {
    now: () => now,
    setTimer: (run, delay) => {
      timers.set(nextId, { run, at: now + delay });
      return nextId++;
    },
    clearTimer: (id) => timers.delete(id),
    advance(ms) {
      const until = now + ms;
      for (;;) {
        const due = [...timers].filter(([, t]) => t.at <= until).sort((a, b) => a[1].at - b[1].at)[0];
        if (!due) break;
        timers.delete(due[0]);
        now = due[1].at;
        due[1].run();
      }
      now = until;
    },
  };
}

function client(clock, posted, post) {
  return createBridgeClient({
    post: post || ((address) => posted.push({ at: clock.now(), address })),
    now: clock.now,
    setTimer: clock.setTimer,
    clearTimer: clock.clearTimer,
  });
}

function query(address) {
  const [host, search] = address.replace('redevazezir://', '').split('?');
  return { host, pairs: [...new URLSearchParams(search)] };
}

test('a request of up to 10000 characters goes whole; a longer one in paced pieces', async () => {
  const clock = fakeClock();
  const posted = [];
  const bridge = client(clock, posted);
  const exact = { type: 'X', pad: 'a'.repeat(10000 - '{"type":"X","pad":""}'.length) };
  bridge.send(exact);
  bridge.send({ ...exact, pad: exact.pad + 'b' });
  clock.advance(100);

  assert.deepEqual(query(posted[0].address), {
    host: 'hl', pairs: [['reqId', 'hl-1700000000000-1'], ['data', JSON.stringify(exact)]],
  });
  const pieces = posted.slice(1).map((p) => query(p.address));
  assert.deepEqual(pieces.map((p) => p.host), ['hl-chunk', 'hl-chunk']);
  assert.deepEqual(pieces.map((p) => p.pairs.slice(0, 3)), [
    [['reqId', 'hl-1700000000000-2'], ['part', '0'], ['total', '2']],
    [['reqId', 'hl-1700000000000-2'], ['part', '1'], ['total', '2']],
  ]);
  assert.equal(pieces.map((p) => p.pairs[3][1]).join(''), JSON.stringify({ ...exact, pad: exact.pad + 'b' }));
  assert.equal(posted[2].at - posted[1].at, 10);
});

test('a reply resolves its own request; after 15 s the request fails and a late reply is ignored', async () => {
  const clock = fakeClock();
  const posted = [];
  const bridge = client(clock, posted);
  const first = bridge.send({ type: 'A' });
  const second = bridge.send({ type: 'B' });
  const ids = posted.map((p) => query(p.address).pairs[0][1]);
  assert.notEqual(ids[0], ids[1]);

  bridge.receive(ids[1], { ok: true, which: 'B' });
  bridge.receive('hl-unknown', { ok: true });
  assert.deepEqual(await second, { ok: true, which: 'B' });
  clock.advance(14999);
  bridge.receive(ids[1], { ok: false });
  clock.advance(1);
  await assert.rejects(first, { message: 'Request timed out' });
  bridge.receive(ids[0], { ok: true });
});

test('a request that cannot be written or sent fails at once', async () => {
  const clock = fakeClock();
  const refusing = client(clock, null, () => {
    throw new Error('no channel');
  });
  await assert.rejects(refusing.send({ type: 'A' }), { message: 'no channel' });
  const cyclic = {};
  cyclic.self = cyclic;
  await assert.rejects(client(clock, []).send(cyclic), TypeError);
});

test('pieces never split a surrogate pair, and rejoin to the text', () => {
  const text = 'a'.repeat(9999) + '\u{1F600}' + 'b'.repeat(5);
  const pieces = cutIntoPieces(text);
  assert.deepEqual(pieces.map((p) => p.length), [9999, 7]);
  assert.equal(pieces.join(''), text);
  assert.deepEqual(cutIntoPieces('x'.repeat(20000)).map((p) => p.length), [10000, 10000]);
  assert.deepEqual(cutIntoPieces(''), []);
});
