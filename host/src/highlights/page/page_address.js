// The address a page's highlights belong to: the document's, without its
// fragment. A link within the page (a table of contents, "#top") only moves
// to another place in the same page, which keeps its highlights.

function pageAddress(href = location.href) {
  const at = href.indexOf('#');
  return at === -1 ? href : href.slice(0, at);
}

export { pageAddress };
