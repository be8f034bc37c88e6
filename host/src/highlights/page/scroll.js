// Brings a highlight into view on the browser's request, with a short pulse.

import { firstMarkOf } from './marks.js';

const PULSE_CLASS = 'orvi-hl-pulse';
const PULSE_MS = 1800;

function scrollToHighlight(id) {
  const mark = firstMarkOf(String(Number(id)));
  if (!mark) return;
  mark.scrollIntoView({ behavior: 'smooth', block: 'center' });
  mark.classList.add(PULSE_CLASS);
  setTimeout(() => mark.classList.remove(PULSE_CLASS), PULSE_MS);
}

export { scrollToHighlight };
