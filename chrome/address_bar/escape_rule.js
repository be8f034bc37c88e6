// What Escape does in the address field: an open suggestion list closes
// first; with the list closed, text the user typed over the page's address
// gives way to that address again. Nothing left to undo leaves the key to the
// chrome's own Escape rule.
export function addressFieldEscape({ suggestionsOpen, text, pageAddress }) {
  if (suggestionsOpen) return "close-suggestions";
  if (String(text ?? "") !== String(pageAddress ?? "")) return "restore-address";
  return null;
}
