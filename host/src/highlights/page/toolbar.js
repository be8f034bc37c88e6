// The toolbar that opens above selected text: six colours that save the
// selection at once, or, with the note row open, choose the colour of a
// highlight saved with a note.

import { notePlaced, onUserClick } from './click_guard.js';
import { closeNoteField, openNoteField, saveNoteField } from './note_field.js';
import { positionFloatingElement } from './placement.js';
import { saveSelectionHighlight } from './save.js';
import { hidePopover, hideToolbar, state } from './shared_state.js';
import { button, element, noteInput, setActiveSwatch, swatches } from './ui_elements.js';
import { raiseInterface, uiRoot } from './ui_root.js';

// The page keeps its selection when these are pressed.
function keepSelection(el) {
  el.addEventListener('mousedown', (event) => event.preventDefault());
}

function placeBeside(toolbar, range) {
  const rect = range && range.getBoundingClientRect();
  if (rect && (rect.width > 0 || rect.height > 0)) positionFloatingElement(toolbar, rect);
}

function buildToolbar() {
  let chosenColor = state.defaultColor;
  const toolbar = element('div', 'orvi-hl-ui orvi-hl-toolbar');
  const colorButtons = swatches(chosenColor, (color) => 'Highlight: ' + color.label);
  const noteButton = button('orvi-hl-btn', '+ Note');
  const noteRow = element('div', 'orvi-hl-note-row orvi-hl-hidden');
  const noteField = noteInput('Add a note...');
  const saveButton = button('orvi-hl-btn orvi-hl-btn-primary', 'Save');
  noteRow.append(noteField, saveButton);
  toolbar.append(element('span', 'orvi-hl-brand', 'Orvi'), ...colorButtons, noteButton, noteRow);

  const noteRowOpen = () => !noteRow.classList.contains('orvi-hl-hidden');
  const saveWithNote = (note) => saveSelectionHighlight(state.activeRange, chosenColor, note.trim());
  const writeNote = () => openNoteField(noteField, 'selection', '', saveWithNote);

  for (const swatch of colorButtons) {
    keepSelection(swatch);
    onUserClick(swatch, () => {
      chosenColor = swatch.dataset.color;
      if (noteRowOpen()) {
        setActiveSwatch(colorButtons, chosenColor);
      } else {
        saveSelectionHighlight(state.activeRange, chosenColor);
      }
    });
  }
  keepSelection(noteButton);
  onUserClick(noteButton, () => {
    noteRow.classList.toggle('orvi-hl-hidden');
    // The toolbar changed its own size: placed again, it stays off the text
    // and in view, and that is where it now stands.
    placeBeside(toolbar, state.activeRange);
    notePlaced(toolbar);
    if (noteRowOpen()) {
      writeNote();
    } else {
      closeNoteField();
    }
  });
  keepSelection(noteField);
  onUserClick(noteField, writeNote);
  // The browser hands back what was typed; without its field, the note is
  // the one shown, none.
  onUserClick(saveButton, () => saveNoteField() || saveWithNote(noteField.value));
  return toolbar;
}

function showSelectionToolbar(range) {
  hideToolbar();
  hidePopover();
  const rect = range.getBoundingClientRect();
  if (!rect || (rect.width === 0 && rect.height === 0)) return;
  const root = uiRoot();
  if (!root) return;
  const toolbar = buildToolbar();
  root.appendChild(toolbar);
  state.toolbarEl = toolbar;
  raiseInterface();
  positionFloatingElement(toolbar, rect);
  notePlaced(toolbar);
}

export { showSelectionToolbar };
