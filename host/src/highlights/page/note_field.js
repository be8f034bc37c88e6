// A note is typed into a field of the browser's own that lies over the
// panel's note field, not into the page's document: the page's key handlers
// see every key typed anywhere in its document, and some take keys from a
// field they do not know ("/" and "s" jumping to the site's search box). The
// panel keeps its own field in place, read-only, showing the note; the
// browser hands the typed text back only when the user saves it.

import { hidePopover, hideToolbar, postToBrowser } from './shared_state.js';
import { ui } from './ui_root.js';

const NOTE_ADDRESS = 'redevazezir://hl-note';

let openField = null; // { id, field, onSave } while the browser's field is asked for or open
let noteSequence = 0;
let fieldWatcher = null; // notices the panel going
let placeQueued = false;

function noteAddress(action, fields = {}) {
  return NOTE_ADDRESS + '?' + new URLSearchParams({ action, ...fields }).toString();
}

function sendNote(action, fields) {
  try {
    postToBrowser(noteAddress(action, fields));
    return true;
  } catch (_) {
    return false;
  }
}

// Where the panel's field stands in the viewport, in CSS pixels.
function fieldPlace(field) {
  const r = field.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
}

function forgetField() {
  openField = null;
  if (fieldWatcher) fieldWatcher.disconnect();
  fieldWatcher = null;
}

// The browser's field follows the panel's when the page scrolls or the
// viewport changes size.
function followField() {
  if (placeQueued || !openField) return;
  placeQueued = true;
  requestAnimationFrame(() => {
    placeQueued = false;
    if (openField && openField.field.isConnected) sendNote('place', fieldPlace(openField.field));
  });
}

let followingMoves = false;

function watchField(field) {
  if (!followingMoves) {
    followingMoves = true;
    window.addEventListener('scroll', followField, { capture: true, passive: true });
    window.addEventListener('resize', followField, { passive: true });
  }
  // A panel that goes, however it goes, takes the browser's field with it.
  fieldWatcher = new MutationObserver(() => {
    if (openField && !openField.field.isConnected) closeNoteField();
  });
  if (ui.root) fieldWatcher.observe(ui.root, { childList: true, subtree: true });
  if (!field.isConnected) closeNoteField();
}

// Asks the browser for its field over `field`, holding `text`; `kind` is
// "selection" (the toolbar's) or "mark" (a popover's). `onSave` gets the
// text once the user saves it. The user's click that led here is what lets
// the browser open it.
function openNoteField(field, kind, text, onSave) {
  closeNoteField();
  noteSequence += 1;
  const id = 'note-' + Date.now() + '-' + noteSequence;
  openField = { id, field, onSave };
  watchField(field);
  if (openField && !sendNote('open', { id, field: kind, text: text || '', ...fieldPlace(field) })) forgetField();
}

// The user clicked the panel's own button that saves the note: the browser
// hands back the text of its field, if it has one open. False when it has not.
function saveNoteField() {
  if (!openField) return false;
  sendNote('save');
  return true;
}

function closeNoteField() {
  if (!openField) return;
  forgetField();
  sendNote('close');
}

// How the browser's field `id` ended: the saved text, false for Escape, which
// closes the panels as it does in the page, or null.
function noteFieldEnded(id, outcome) {
  if (!openField || openField.id !== id) return;
  const { onSave } = openField;
  forgetField();
  if (typeof outcome === 'string') {
    onSave(outcome);
  } else if (outcome === false) {
    hideToolbar();
    hidePopover();
  }
}

export { NOTE_ADDRESS, noteAddress, openNoteField, saveNoteField, closeNoteField, noteFieldEnded };
