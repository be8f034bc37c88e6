import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  contextAround, findExactMatch, findQuoteOffsets, normalizeWithMap, scoreContextMatch,
} from '../../src/highlights/page/anchoring.js';

test('the context score adds 100 per whole context and 40 per context whose near end still stands', () => {
  const text = 'xxxx the quick brown fox jumps over the lazy dog yyyy';
  const at = text.indexOf('fox');
  const cases = [
    ['', '', 0],
    ['quick brown ', '', 100],
    ['', ' jumps', 100],
    ['quick brown ', ' jumps', 200],
    ['SLOW the quick brown ', '', 40], // ends with the last 16 characters
    ['QQQ', '', 0],
    ['', ' jumps over the lazy dogs!!', 40], // begins with the first 16
    ['AAAAAAAAAAAAAAAAAA the quick brown ', ' jumps over the lazy dog ZZZZZZZZZZZZZZZZZ', 80],
    ['quick brown ', ' jumps over the lazy dog ZZZZZZZZZZZZZZZZZZ', 140],
    ['xxxx the quick brown ', '', 100], // a prefix reaching the text's start
    ['0123456789 xxxx the quick brown ', '', 40], // longer than what stands before
  ];
  for (const [prefix, suffix, score] of cases) {
    assert.equal(scoreContextMatch(text, at, 3, prefix, suffix), score, JSON.stringify([prefix, suffix]));
  }
});

test('an exact match takes the best score among the first 25 occurrences, the earliest among equals', () => {
  const thirty = Array.from({ length: 30 }, (_, i) => `w${i} word`).join(' ');
  assert.equal(findExactMatch(thirty, 'word', '', '').start, thirty.indexOf('word'));
  // Only the first 25 are weighed: the 30th's context does not count.
  assert.equal(findExactMatch(thirty, 'word', 'w29 ', '').start, thirty.indexOf('word'));
  assert.equal(findExactMatch(thirty, 'word', 'w24 ', '').start, thirty.indexOf('w24 word') + 4);

  const text = 'alpha KEY beta | gamma KEY delta | alpha KEY delta';
  assert.equal(findExactMatch(text, 'KEY', 'alpha ', ' delta').start, text.lastIndexOf('KEY'));
  assert.equal(findExactMatch(text, 'KEY', 'alpha ', '').start, text.indexOf('KEY'));
  assert.equal(findExactMatch(text, 'nothing', '', ''), null);
  // Occurrences do not overlap: the better one at 2 is never looked at.
  assert.equal(findExactMatch('xaaay', 'aa', 'xa', '').start, 1);
});

test('without an exact match white space is not compared, and the page keeps its own', () => {
  const text = '  Intro.\n  The first\n\tline ends here.  ';
  const offsets = findQuoteOffsets(text, { quote_text: 'The first line  ends' });
  assert.equal(text.slice(offsets.start, offsets.end), 'The first\n\tline ends');
  assert.equal(findQuoteOffsets(text, { quote_text: ' \n ' }), null);
  assert.equal(findQuoteOffsets(text, { quote_text: 'first lines' }), null);
  // An exact occurrence wins even when a loose one comes earlier.
  const both = 'a  b then a b';
  assert.equal(findQuoteOffsets(both, { quote_text: 'a b' }).start, both.lastIndexOf('a b'));
});

test('the normalised text drops leading white space and maps every kept character back', () => {
  const { text, map } = normalizeWithMap('\u00a0 a \t\nbc  ');
  assert.equal(text, 'a bc ');
  assert.deepEqual(Array.from(map), [2, 3, 6, 7, 8]);
});

test('a highlight record without a usable quote or page text finds nothing', () => {
  for (const hl of [null, {}, { quote_text: '' }, { quote_text: 7 }]) {
    assert.equal(findQuoteOffsets('some text', hl), null, JSON.stringify(hl));
  }
  assert.equal(findQuoteOffsets('', { quote_text: 'x' }), null);
  // Context of the wrong type counts as none.
  assert.equal(findQuoteOffsets('x y x', { quote_text: 'x', prefix_text: 5, suffix_text: null }).start, 0);
});

test('the context is at most 64 characters on each side', () => {
  const text = 'a'.repeat(100) + 'QUOTE' + 'b'.repeat(100);
  const start = 100;
  assert.deepEqual(contextAround(text, start, start + 5), { prefix: 'a'.repeat(64), suffix: 'b'.repeat(64) });
  assert.deepEqual(contextAround('xQy', 1, 2), { prefix: 'x', suffix: 'y' });
});
