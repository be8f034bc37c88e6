// The rest of the highlighter: marks, the selection toolbar and the mark
// popover. The browser runs it in the highlighter's script world when the
// loader there asks (loader.js), and it hands the loader its functions.

import { installDocumentHandlers, offerToolbar } from './document_handlers.js';
import { noteFieldEnded } from './note_field.js';
import { applyHighlightsToDom } from './reconcile.js';
import { saveCurrentSelection } from './save.js';
import { scrollToHighlight } from './scroll.js';
import { inInterface, ui } from './ui_root.js';

function install() {
  // Run once a document, and only beside the loader.
  if (!window.__orviHighlightsShared || window.__orviHighlighterInstalled) return;
  window.__orviHighlighterInstalled = true;
  installDocumentHandlers();
  // How the browser's note field ended (note_field.js), told in this world
  // alone.
  window.__orviHighlightsNoteEnded = noteFieldEnded;
  window.__orviHighlighterBuilt({
    applyHighlightsToDom,
    offerToolbar,
    createFromSelection: saveCurrentSelection,
    scrollToHighlight,
    inInterface,
    interfaceRoot: () => ui.root,
  });
}

install();
