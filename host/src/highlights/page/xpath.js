// The element path stored with a new highlight: where its selection began, as
// an XPath that is tried first when the highlight is looked for again.

import { ELEMENT_NODE, TEXT_NODE } from './text_index.js';

// "/html/" and one step per element from the root element's child down to the
// node's element: the tag name in lower case, with "[n]" when it is not the
// first sibling of that name. "" when the node has no element.
function computeXPath(node) {
  const element = node && node.nodeType === TEXT_NODE ? node.parentElement : node;
  if (!element || element.nodeType !== ELEMENT_NODE) return '';
  const steps = [];
  for (let current = element; current && current.parentElement; current = current.parentElement) {
    let position = 1;
    for (let sibling = current.previousElementSibling; sibling; sibling = sibling.previousElementSibling) {
      if (sibling.tagName === current.tagName) position++;
    }
    const name = String(current.tagName).toLowerCase();
    steps.unshift(position > 1 ? name + '[' + position + ']' : name);
  }
  return '/html/' + steps.join('/');
}

// The first node in document order that the path names, or null, also for a
// path that is not valid XPath.
function firstNodeAt(doc, path) {
  try {
    return doc.evaluate(path, doc, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
  } catch (_) {
    return null;
  }
}

export { computeXPath, firstNodeAt };
