// The popover of a saved highlight's mark: recolour it, edit its note, open
// the cloud service's highlights page, or delete it.

import { markIdOf, unwrapHighlightMarks, updateMarkColorInDom } from './marks.js';
import { positionFloatingElement } from './placement.js';
import { hidePopover, hideToolbar, listenTrusted, sendBg, state } from './state.js';
import { ensureStyles } from './style_sheet.js';
import { showToast } from './toast.js';
import { button, element, swatches, textInput } from './ui_elements.js';

// The listed highlight with the mark's id, or what the mark itself tells.
function recordFor(id, markEl) {
  const listed = state.cachedHighlights.find((hl) => hl && Number(hl.id) === id);
  return listed || { id, color: 'yellow', note: markEl.getAttribute('title') || '', page_url: location.href };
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
  const noteInput = textInput('Note...', record.note ? String(record.note) : '');
  const actions = element('div', 'orvi-hl-popover-actions');
  const saveNoteButton = button('orvi-hl-btn orvi-hl-btn-primary', 'Save Note');
  const cloudButton = button('orvi-hl-btn', 'Cloud');
  const deleteButton = button('orvi-hl-btn orvi-hl-btn-danger', 'Delete');
  actions.append(saveNoteButton, cloudButton, deleteButton);
  popover.append(header, swatchRow, noteInput, actions);

  listenTrusted(closeButton, 'click', () => hidePopover());
  for (const swatch of colorButtons) {
    listenTrusted(swatch, 'click', (event) => {
      event.stopPropagation();
      const color = swatch.dataset.color;
      request({ type: 'UPDATE_HIGHLIGHT', id, payload: { color } }, 'Failed to update color.', () => {
        record.color = color;
        updateMarkColorInDom(markId, color, record.note);
        showMarkPopover(markEl);
      });
    });
  }
  listenTrusted(saveNoteButton, 'click', () => {
    const note = noteInput.value.trim();
    request({ type: 'UPDATE_HIGHLIGHT', id, payload: { note } }, 'Failed to save note.', () => {
      record.note = note;
      updateMarkColorInDom(markId, record.color, note);
      showToast('Note saved.', false);
      hidePopover();
    });
  });
  listenTrusted(cloudButton, 'click', () => {
    sendBg({ type: 'OPEN_CLOUD', url: state.serverUrl + '/highlights' }).catch(() => {});
  });
  listenTrusted(deleteButton, 'click', () => {
    request({ type: 'DELETE_HIGHLIGHT', id, pageUrl: location.href }, 'Failed to delete highlight.', () => {
      unwrapHighlightMarks(markId);
      state.cachedHighlights = state.cachedHighlights.filter((hl) => !(hl && Number(hl.id) === id));
      hidePopover();
      showToast('Highlight removed.', false);
    });
  });
  return popover;
}

function showMarkPopover(markEl) {
  hideToolbar();
  hidePopover();
  ensureStyles();
  // A highlight that is still being saved has no number yet.
  const id = Number(markIdOf(markEl));
  if (!id) return;
  const popover = buildPopover(markEl, id, recordFor(id, markEl));
  document.documentElement.appendChild(popover);
  state.popoverEl = popover;
  positionFloatingElement(popover, markEl.getBoundingClientRect());
}

export { showMarkPopover };
