// The popover of a saved highlight's mark: recolour it, edit its note, open
// the cloud service's highlights page, or delete it.

import { notePlaced, onUserClick } from './click_guard.js';
import { markIdOf, markNoteOf, unwrapHighlightMarks, updateMarkColorInDom } from './marks.js';
import { openNoteField, saveNoteField } from './note_field.js';
import { pageAddress } from './page_address.js';
import { positionFloatingElement } from './placement.js';
import { hidePopover, hideToolbar, sendBg, state } from './shared_state.js';
import { showToast } from './toast.js';
import { button, element, noteInput, swatches } from './ui_elements.js';
import { raiseInterface, uiRoot } from './ui_root.js';

// The listed highlight with the mark's id, or what the highlighter recorded
// with the mark itself.
function recordFor(id, markEl) {
  const listed = state.cachedHighlights.find((hl) => hl && Number(hl.id) === id);
  return listed || { id, color: 'yellow', note: markNoteOf(markEl), page_url: pageAddress() };
}

// Sends one change; `done` runs on a reply with `ok` true, else an error
// toast shows the browser's text, the fallback, or why the request failed.
async function request(message, fallback, done) {
  let reply;
  try {
    reply = await sendBg(message);
  } catch (error) {
    showToast(error && error.message, true);
    return;
  }
  if (reply && reply.ok === true) {
    done();
  } else {
    showToast((reply && reply.error) || fallback, true);
  }
}

function buildPopover(markEl, id, record) {
  const markId = markIdOf(markEl);
  const popover = element('div', 'orvi-hl-ui orvi-hl-popover');
  const header = element('div', 'orvi-hl-popover-header');
  const closeButton = button('orvi-hl-btn', '\u2715');
  header.append(element('span', 'orvi-hl-brand', 'OrviHighlight #' + record.id), closeButton);
  const swatchRow = element('div', 'orvi-hl-popover-swatches');
  const colorButtons = swatches(record.color, (color) => color.label);
  swatchRow.append(...colorButtons);
  const noteField = noteInput('Note...', record.note ? String(record.note) : '');
  const actions = element('div', 'orvi-hl-popover-actions');
  const saveNoteButton = button('orvi-hl-btn orvi-hl-btn-primary', 'Save Note');
  const cloudButton = button('orvi-hl-btn', 'Cloud');
  const deleteButton = button('orvi-hl-btn orvi-hl-btn-danger', 'Delete');
  actions.append(saveNoteButton, cloudButton, deleteButton);
  popover.append(header, swatchRow, noteField, actions);

  onUserClick(closeButton, () => hidePopover());
  for (const swatch of colorButtons) {
    onUserClick(swatch, () => {
      const color = swatch.dataset.color;
      request({ type: 'UPDATE_HIGHLIGHT', id, payload: { color } }, 'Failed to update color.', () => {
        record.color = color;
        updateMarkColorInDom(markId, color, record.note);
        showMarkPopover(markEl);
      });
    });
  }
  const saveNote = (text) => {
    const note = text.trim();
    request({ type: 'UPDATE_HIGHLIGHT', id, payload: { note } }, 'Failed to save note.', () => {
      record.note = note;
      updateMarkColorInDom(markId, record.color, note);
      showToast('Note saved.', false);
      hidePopover();
    });
  };
  // The note is written in the browser's field over this one, which starts
  // with the note as it is.
  noteField.addEventListener('mousedown', (event) => event.preventDefault());
  onUserClick(noteField, () => openNoteField(noteField, 'mark', noteField.value, saveNote));
  // The browser hands back what was typed; without its field, the note is
  // the one shown.
  onUserClick(saveNoteButton, () => saveNoteField() || saveNote(noteField.value));
  onUserClick(cloudButton, () => {
    sendBg({ type: 'OPEN_CLOUD', url: state.serverUrl + '/highlights' }).catch(() => {});
  });
  onUserClick(deleteButton, () => {
    request({ type: 'DELETE_HIGHLIGHT', id, pageUrl: pageAddress() }, 'Failed to delete highlight.', () => {
      unwrapHighlightMarks(markId);
      state.cachedHighlights = state.cachedHighlights.filter((hl) => !(hl && Number(hl.id) === id));
      hidePopover();
      showToast('Highlight removed.', false);
    });
  });
  return popover;
}

// `markEl` is one of the highlighter's own marks.
function showMarkPopover(markEl) {
  hideToolbar();
  hidePopover();
  // A highlight that is still being saved has no number yet.
  const id = Number(markIdOf(markEl));
  if (!id) return;
  const root = uiRoot();
  if (!root) return;
  const popover = buildPopover(markEl, id, recordFor(id, markEl));
  root.appendChild(popover);
  state.popoverEl = popover;
  raiseInterface();
  positionFloatingElement(popover, markEl.getBoundingClientRect());
  notePlaced(popover);
}

export { showMarkPopover };
