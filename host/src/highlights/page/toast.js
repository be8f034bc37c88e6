// One short message at a time in the page's lower right corner, shown in the
// highlighter's own interface.

import { raiseInterface, uiRoot } from './ui_root.js';

const TOAST_ID = 'orvi-hl-toast';
const TOAST_MS = 3600;

function showToast(text, isError) {
  const root = uiRoot();
  if (!root) return;
  const previous = root.getElementById(TOAST_ID);
  if (previous) previous.remove();
  const toast = document.createElement('div');
  toast.id = TOAST_ID;
  toast.className = 'orvi-hl-ui orvi-hl-toast' + (isError ? ' orvi-hl-toast-error' : '');
  toast.textContent = String(text);
  root.appendChild(toast);
  raiseInterface();
  // A newer toast is not taken away by this one's timer.
  setTimeout(() => {
    if (toast.isConnected) toast.remove();
  }, TOAST_MS);
}

export { showToast };
