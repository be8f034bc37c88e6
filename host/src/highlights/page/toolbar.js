// The toolbar that opens above selected text: six colours that save the
// selection at once, or, with the note row open, choose the colour of a
// highlight saved with a note.

import { hidePopover, hideToolbar, listenTrusted, state } from './state.js';
import { positionFloatingElement } from './placement.js';
import { saveSelectionHighlight } from './save.js';
import { ensureStyles } from './style_sheet.js';
import { button, element, setActiveSwatch, swatches, textInput } from './ui_elements.js';

// The page keeps its selection when these are pressed.
function keepSelection(el) {
  el.addEventListener('mousedown', (event) => event.preventDefault());
}

function buildToolbar() {
  let chosenColor = state.defaultColor;
  const toolbar = element('div', 'orvi-hl-ui orvi-hl-toolbar');
  const colorButtons = swatches(chosenColor, (color) => 'Highlight: ' + color.label);
  const noteButton = button('orvi-hl-btn', '+ Note');
  const noteRow = element('div', 'orvi-hl-note-row orvi-hl-hidden');
  const noteInput = textInput('Add a note...');
  const saveButton = button('orvi-hl-btn orvi-hl-btn-primary', 'Save');
  noteRow.append(noteInput, saveButton);
  toolbar.append(element('span', 'orvi-hl-brand', 'Orvi'), ...colorButtons, noteButton, noteRow);

  const noteRowOpen = () => !noteRow.classList.contains('orvi-hl-hidden');
  const saveWithNote = () => saveSelectionHighlight(state.activeRange, chosenColor, noteInput.value.trim());

  for (const swatch of colorButtons) {
    keepSelection(swatch);
    listenTrusted(swatch, 'click', (event) => {
      event.stopPropagation();
      chosenColor = swatch.dataset.color;
      if (noteRowOpen()) {
        setActiveSwatch(colorButtons, chosenColor);
      } else {
        saveSelectionHighlight(state.activeRange, chosenColor);
      }
    });
  }
  keepSelection(noteButton);
  listenTrusted(noteButton, 'click', (event) => {
    event.stopPropagation();
    noteRow.classList.toggle('orvi-hl-hidden');
    if (noteRowOpen()) noteInput.focus();
  });
  listenTrusted(saveButton, 'click', (event) => {
    event.stopPropagation();
    saveWithNote();
  });
  listenTrusted(noteInput, 'keydown', (event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    saveWithNote();
  });
  return toolbar;
}

function showSelectionToolbar(range) {
  hideToolbar();
  hidePopover();
  ensureStyles();
  const rect = range.getBoundingClientRect();
  if (!rect || (rect.width === 0 && rect.height === 0)) return;
  const toolbar = buildToolbar();
  document.documentElement.appendChild(toolbar);
  state.toolbarEl = toolbar;
  positionFloatingElement(toolbar, rect);
}

export { showSelectionToolbar };
