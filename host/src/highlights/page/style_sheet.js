// The style sheet of the marks and of the highlighter's own interface. The
// browser puts its text here, as a JSON string, when it builds the script.

const HIGHLIGHT_CSS = __ORVI_HIGHLIGHT_CSS__;
const STYLE_ID = 'orvi-hl-styles';

// Puts the style element, which the marks need, into the document once, and
// again when the page has removed it. The highlighter's own interface has a
// copy of its own, out of the page's reach.
function ensureStyles() {
  if (document.getElementById(STYLE_ID)) return;
  const host = document.head || document.documentElement;
  if (!host) return;
  const style = document.createElement('style');
  style.id = STYLE_ID;
  style.textContent = HIGHLIGHT_CSS;
  host.appendChild(style);
}

export { HIGHLIGHT_CSS, ensureStyles };
