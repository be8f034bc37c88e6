// Small builders for the highlighter's own interface. Every text goes in as
// text, never as markup.

import { COLORS } from './colors.js';

function element(tag, className, text) {
  const el = document.createElement(tag);
  if (className) el.className = className;
  if (text !== undefined) el.textContent = text;
  return el;
}

// A plain button: it never submits a form of the page.
function button(className, text) {
  const el = element('button', className, text);
  el.type = 'button';
  return el;
}

// A panel's note field, which shows the note: the note is typed into the
// browser's own field laid over it (note_field.js), so this one never takes
// the keyboard.
function noteInput(placeholder, value) {
  const input = element('input', 'orvi-hl-input');
  input.type = 'text';
  input.placeholder = placeholder;
  input.readOnly = true;
  input.tabIndex = -1;
  if (value !== undefined) input.value = value;
  return input;
}

// One swatch per colour, in the table's order; `active` is the colour key
// whose swatch carries the ring.
function swatches(active, tooltip) {
  return COLORS.map((color) => {
    const swatch = button('orvi-hl-swatch-btn' + (color.id === active ? ' orvi-hl-active' : ''));
    swatch.title = tooltip(color);
    swatch.style.background = color.hex;
    swatch.dataset.color = color.id;
    return swatch;
  });
}

function setActiveSwatch(list, key) {
  for (const swatch of list) swatch.classList.toggle('orvi-hl-active', swatch.dataset.color === key);
}

export { element, button, noteInput, swatches, setActiveSwatch };
