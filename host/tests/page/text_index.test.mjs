import assert from 'node:assert/strict';
import { test } from 'node:test';

import { collectTextNodes, indexTextNodes, locateOffsets, positionOf } from '../../src/highlights/page/text_index.js';
import { computeXPath } from '../../src/highlights/page/xpath.js';
import { h } from './fake_dom.mjs';

function page() {
  return h('body', {},
    h('p', {}, 'One ', h('b', {}, 'bold'), ' word.'),
    h('script', {}, 'var hidden = 1;'),
    h('style', {}, 'p {}'),
    h('noscript', {}, 'no script'),
    h('template', {}, 'template'),
    h('div', { class: ['orvi-hl-ui'] }, h('span', {}, 'toolbar')),
    h('p', {}, '', h('mark', { class: ['orvi-hl-mark'] }, 'Marked'), ' text'));
}

test('the index joins the text the reader sees, marks included, in document order', () => {
  const { segments, fullText } = indexTextNodes(collectTextNodes(page()));
  assert.equal(fullText, 'One bold word.Marked text');
  assert.deepEqual(segments.map((s) => [s.node.nodeValue, s.start, s.end]), [
    ['One ', 0, 4], ['bold', 4, 8], [' word.', 8, 14], ['Marked', 14, 20], [' text', 20, 25],
  ]);
  // A root inside the highlighter's own interface has nothing to index.
  const body = page();
  assert.deepEqual(collectTextNodes(body.childNodes[5].childNodes[0]), []);
});

test('positions on a boundary: a start lies in the later node, an end in the earlier one', () => {
  const { segments } = indexTextNodes(collectTextNodes(page()));
  const at = locateOffsets(segments, 4, 8);
  assert.equal(at.startNode.nodeValue, 'bold');
  assert.equal(at.startOffset, 0);
  assert.equal(at.endNode.nodeValue, 'bold');
  assert.equal(at.endOffset, 4);
  const across = locateOffsets(segments, 2, 17);
  assert.deepEqual([across.startNode.nodeValue, across.startOffset, across.endNode.nodeValue, across.endOffset],
    ['One ', 2, 'Marked', 3]);
  assert.equal(locateOffsets(segments, 20, 30), null);
  assert.equal(positionOf(segments, segments[2].node, 3), 11);
  assert.equal(positionOf(segments, page(), 0), null);
});

test('the element path counts earlier siblings of the same tag', () => {
  const second = h('p', {}, 'second');
  const body = h('body', {}, h('p', {}, 'first'), h('div', {}), second, h('p', {}));
  h('html', {}, h('head', {}), body);
  assert.equal(computeXPath(second.childNodes[0]), '/html/body/p[2]');
  assert.equal(computeXPath(body), '/html/body');
  assert.equal(computeXPath(body.childNodes[1]), '/html/body/div');
  assert.equal(computeXPath(null), '');
});
