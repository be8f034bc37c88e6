import assert from 'node:assert/strict';
import { test } from 'node:test';

// The page as far as the loader's page life touches it at its start: a
// document still loading, whose DOMContentLoaded the test fires.
let contentLoaded = null;
const windowListeners = {};
globalThis.location = { href: 'https://a.test/page' };
globalThis.window = {
  addEventListener: (type, listener) => {
    windowListeners[type] = listener;
  },
  getSelection: () => null,
};
globalThis.document = {
  readyState: 'loading',
  body: null,
  addEventListener: (type, listener) => {
    if (type === 'DOMContentLoaded') contentLoaded = listener;
  },
};

const { state } = await import('../../src/highlights/page/state.js');

const SETTINGS = { ok: true, state: { defaultColor: 'green', enabled: true } };
const MARKED = { ok: true, highlights: [{ id: 7, quote_text: 'q' }] };

// A fresh page life (its own module instance) started with the browser's
// `check`; answers what the page asked the browser and what it marked.
async function pageLife(check, name) {
  const asked = [];
  const marked = [];
  state.cachedHighlights = [];
  state.defaultColor = 'yellow';
  state.bridge = {
    send: (message) => {
      asked.push(message.url === undefined ? message.type : `${message.type} ${message.url}`);
      return Promise.resolve(message.type === 'GET_STATE' ? SETTINGS : MARKED);
    },
  };
  const highlighter = { applyHighlightsToDom: (list) => marked.push(list.map((h) => h.id)) };
  const builder = { built: () => null, build: () => Promise.resolve(highlighter) };
  const life = await import(`../../src/highlights/page/page_life.js?${name}`);
  contentLoaded = null;
  life.startPageLife(builder, check);
  const settle = () => new Promise((next) => setTimeout(next, 0));
  return { life, asked, marked, settle, parsed: async () => { contentLoaded(); await settle(); } };
}

test("the browser's look-up is taken as the page's restore, also when it comes after the loader", async () => {
  const check = { url: 'https://a.test/page', settings: SETTINGS, page: MARKED };
  for (const [name, start, later] of [['given', check, null], ['pending', { pending: true }, check]]) {
    const page = await pageLife(start, name);
    if (later) page.life.receiveCheck(later);
    await page.parsed();
    assert.deepEqual(page.asked, [], name);
    assert.deepEqual(page.marked, [[7]], name);
    assert.equal(state.defaultColor, 'green', name);
  }
});

test('without a look-up, or with one for an address the page has left, the page asks itself', async () => {
  const left = { url: 'https://a.test/before', settings: {}, page: MARKED };
  for (const [name, start] of [['none', null], ['left', left]]) {
    const page = await pageLife(start, name);
    await page.parsed();
    await page.settle();
    assert.deepEqual(page.asked, ['GET_STATE', 'GET_PAGE_HIGHLIGHTS https://a.test/page'], name);
    assert.deepEqual(page.marked, [[7]], name);
  }
});

test('a page is its address without the fragment: a move to another fragment asks nothing', async () => {
  location.href = 'https://a.test/page#intro';
  try {
    const page = await pageLife({ url: 'https://a.test/page', settings: SETTINGS, page: MARKED }, 'fragment');
    state.currentUrl = 'https://a.test/page'; // as the loader starts it
    await page.parsed();
    assert.deepEqual(page.asked, []);
    assert.deepEqual(page.marked, [[7]]);

    location.href = 'https://a.test/page#end';
    windowListeners.popstate();
    await page.settle();
    assert.deepEqual(page.asked, []);
    assert.deepEqual(page.marked, [[7]]);

    // The history API moving to another page of the site does ask.
    location.href = 'https://a.test/other#end';
    windowListeners.popstate();
    await page.settle();
    assert.deepEqual(page.asked, ['GET_STATE', 'GET_PAGE_HIGHLIGHTS https://a.test/other']);
  } finally {
    location.href = 'https://a.test/page';
  }
});
