import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';

const SCRIPT = readFileSync(new URL('../../assets/tab_bootstrap.js', import.meta.url), 'utf8');

// A document's window as far as the script uses it: the addresses it goes to,
// the messages it raises for the browser's own world and the listeners added
// are kept for the test to read.
function pageWindow(credentials) {
  const listeners = [];
  const visited = [];
  const sent = [];
  const window = {
    location: {
      href: 'https://page.test/here?x=1',
    },
    addEventListener: (type, listener, capture) => listeners.push({ type, listener, capture }),
    dispatchEvent: (event) => {
      if (event.type === 'orvi-page-request') sent.push(event.detail);
      return true;
    },
    CustomEvent: class {
      constructor(type, init) {
        this.type = type;
        this.detail = init.detail;
      }
    },
  };
  const location = window.location;
  let href = location.href;
  Object.defineProperty(location, 'href', {
    get: () => href,
    set: (value) => {
      visited.push(value);
    },
  });
  window.navigator = { credentials };
  window.window = window;
  window.URLSearchParams = URLSearchParams;
  window.Set = Set;
  window.Object = Object;
  window.String = String;
  window.encodeURIComponent = encodeURIComponent;
  vm.createContext(window);
  return { window, listeners, visited, sent, run: () => vm.runInContext(SCRIPT, window) };
}

test('a second run in the same document installs nothing twice', () => {
  const page = pageWindow(undefined);
  page.run();
  const notification = page.window.Notification;
  page.run();
  // Clicks are the browser's own world's to watch, not the page's.
  assert.deepEqual(page.listeners, []);
  assert.equal(page.window.Notification, notification);
  assert.equal(page.window.navigator.doNotTrack, '1');
  assert.equal(page.window.navigator.globalPrivacyControl, true);
});

test('a failed passkey request asks for the fallback and the page still sees its error', async () => {
  const refusal = Object.assign(new Error('no authenticator'), { name: 'NotAllowedError' });
  const other = Object.assign(new Error('aborted'), { name: 'AbortError' });
  let answer = refusal;
  const page = pageWindow({ get: async () => { throw answer; }, create: async () => 'made' });
  page.run();
  const { credentials } = page.window.navigator;

  await assert.rejects(credentials.get({ publicKey: {} }), refusal);
  assert.deepEqual(page.sent,
    ['redevazezir://passkey-fallback?url=' + encodeURIComponent('https://page.test/here?x=1')]);

  page.sent.length = 0;
  answer = other;
  await assert.rejects(credentials.get({ publicKey: {} }), other);
  answer = refusal;
  await assert.rejects(credentials.get({ password: true }), refusal); // not a passkey request
  assert.deepEqual(page.sent, []);
  assert.equal(await credentials.create({ publicKey: {} }), 'made');
  // Nothing goes by address, where any frame could send it too.
  assert.deepEqual(page.visited, []);
});

test('page notifications become notify messages with their title and body', async () => {
  const page = pageWindow(undefined);
  page.run();
  // What the page's own scripts do to the window later does not reach it.
  page.window.dispatchEvent = () => { throw new Error('replaced by the page'); };
  page.window.CustomEvent = class {};
  new page.window.Notification('Hi <b>', { body: 'a & b' });
  assert.deepEqual(page.sent, ['redevazezir://notify?title=Hi+%3Cb%3E&body=a+%26+b']);
  assert.deepEqual(page.visited, []);
  assert.equal(page.window.Notification.permission, 'granted');
  assert.equal(await page.window.Notification.requestPermission(), 'granted');
});
