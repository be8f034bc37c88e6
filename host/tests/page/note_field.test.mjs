import assert from 'node:assert/strict';
import { test } from 'node:test';

// The highlighter's world as far as its note field touches it: the channel to
// the browser, the panels it hides, and the closed root the panels live in.
const posted = [];
const hidden = [];
const observers = [];
globalThis.__ORVI_HIGHLIGHT_CSS__ = '';
globalThis.requestAnimationFrame = (run) => setTimeout(run, 0);
globalThis.MutationObserver = class {
  constructor(callback) {
    this.callback = callback;
    observers.push(this);
  }
  observe() {}
  disconnect() {
    this.callback = () => {};
  }
};
globalThis.window = {
  addEventListener: () => {},
  __orviHighlightsShared: {
    postToBrowser: (address) => posted.push(address),
    hideToolbar: () => hidden.push('toolbar'),
    hidePopover: () => hidden.push('popover'),
  },
};

const { ui } = await import('../../src/highlights/page/ui_root.js');
const { closeNoteField, noteFieldEnded, openNoteField, saveNoteField } = await import(
  '../../src/highlights/page/note_field.js'
);
ui.root = {};

function field(left) {
  return { isConnected: true, getBoundingClientRect: () => ({ left, top: 30, width: 200, height: 27 }) };
}

// What the browser was asked, each as [action, the other fields].
function asked() {
  return posted.splice(0).map((address) => {
    const url = new URL(address);
    assert.equal(url.protocol + '//' + url.host, 'redevazezir://hl-note');
    const fields = Object.fromEntries(url.searchParams);
    const action = fields.action;
    delete fields.action;
    return [action, fields];
  });
}

function idOf(openRequest) {
  return openRequest[1].id;
}

test("the browser's answer counts only for the field asked for last, and only a saved text is kept", () => {
  const saved = [];
  openNoteField(field(10), 'selection', '', (text) => saved.push(['first', text]));
  const [first] = asked();
  assert.deepEqual(first[1], {
    id: idOf(first), field: 'selection', text: '', left: '10', top: '30', width: '200', height: '27',
  });
  openNoteField(field(20), 'mark', 'as it was', (text) => saved.push(['second', text]));
  const [closeFirst, second] = asked();
  assert.deepEqual(closeFirst, ['close', {}]);
  assert.equal(second[1].text, 'as it was');
  assert.notEqual(idOf(first), idOf(second));

  noteFieldEnded(idOf(first), 'late');
  assert.deepEqual(saved, []);
  assert.equal(saveNoteField(), true);
  assert.deepEqual(asked(), [['save', {}]]);
  noteFieldEnded(idOf(second), 'typed / s');
  assert.deepEqual(saved, [['second', 'typed / s']]);
  // Ended: the panel's button saves what it shows, and nothing is asked.
  assert.equal(saveNoteField(), false);
  noteFieldEnded(idOf(second), 'again');
  assert.deepEqual(saved, [['second', 'typed / s']]);
  assert.deepEqual(asked(), []);
  assert.deepEqual(hidden, []);
});

test('Escape closes the panels; a field that went otherwise leaves them', () => {
  for (const [outcome, closes] of [[false, ['toolbar', 'popover']], [null, []]]) {
    hidden.length = 0;
    openNoteField(field(0), 'mark', '', () => assert.fail('nothing was saved'));
    const [open] = asked();
    noteFieldEnded(idOf(open), outcome);
    assert.deepEqual(hidden, closes, String(outcome));
    assert.equal(saveNoteField(), false);
  }
});

test('a panel that goes takes the field with it', () => {
  const shown = field(0);
  openNoteField(shown, 'selection', '', () => {});
  asked();
  shown.isConnected = false;
  observers.at(-1).callback();
  assert.deepEqual(asked(), [['close', {}]]);
  closeNoteField();
  assert.deepEqual(asked(), []);
});
