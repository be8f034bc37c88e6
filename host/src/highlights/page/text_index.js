// The text of a part of the page as one string, with the text node behind
// every stretch of it. Highlights are found in this string, so that a quote
// that runs across elements (a bold word in a paragraph) reads as it was
// selected. Positions count UTF-16 code units, as string lengths do.

const ELEMENT_NODE = 1;
const TEXT_NODE = 3;

// Text that is never indexed: it is not what the reader sees, or it is the
// highlighter's own toolbar, popover or toast.
const UNINDEXED_TAGS = new Set(['script', 'style', 'noscript', 'template']);
const UI_CLASS = 'orvi-hl-ui';

function isUnindexedElement(element) {
  const name = String(element.localName || '').toLowerCase();
  return UNINDEXED_TAGS.has(name) || Boolean(element.classList && element.classList.contains(UI_CLASS));
}

function liesInUnindexedElement(node) {
  for (let element = node; element; element = element.parentNode) {
    if (element.nodeType === ELEMENT_NODE && isUnindexedElement(element)) return true;
  }
  return false;
}

// The non-empty text nodes below `root` in document order, skipping whole
// subtrees that are not indexed.
function collectTextNodes(root) {
  const nodes = [];
  if (!root || liesInUnindexedElement(root)) return nodes;
  let node = root.firstChild;
  while (node) {
    let descend = false;
    if (node.nodeType === TEXT_NODE) {
      if (node.nodeValue && node.parentElement) nodes.push(node);
    } else if (node.nodeType === ELEMENT_NODE) {
      descend = !isUnindexedElement(node);
    }
    if (descend && node.firstChild) {
      node = node.firstChild;
      continue;
    }
    while (node && node !== root && !node.nextSibling) node = node.parentNode;
    if (!node || node === root) break;
    node = node.nextSibling;
  }
  return nodes;
}

// { segments: [{ node, start, end }], fullText } for the given text nodes.
function indexTextNodes(nodes) {
  const segments = [];
  const texts = [];
  let length = 0;
  for (const node of nodes) {
    const text = node.nodeValue;
    segments.push({ node, start: length, end: length + text.length });
    texts.push(text);
    length += text.length;
  }
  return { segments, fullText: texts.join('') };
}

function defaultRoot(rootNode) {
  if (rootNode) return rootNode;
  return typeof document !== 'undefined' ? document.body : null;
}

function getDocTextNodes(rootNode) {
  return collectTextNodes(defaultRoot(rootNode));
}

function buildTextIndex(rootNode) {
  return indexTextNodes(getDocTextNodes(rootNode));
}

// The node and offset of two positions of an index. A start on the boundary of
// two nodes lies at the beginning of the later one, an end on such a boundary
// at the end of the earlier one.
function locateOffsets(segments, startChar, endChar) {
  let start = null;
  for (const segment of segments) {
    if (!start && segment.start <= startChar && segment.end > startChar) start = segment;
    if (segment.start < endChar && segment.end >= endChar) {
      if (!start) return null;
      return {
        startNode: start.node,
        startOffset: startChar - start.start,
        endNode: segment.node,
        endOffset: endChar - segment.start,
      };
    }
  }
  return null;
}

// The position in the index of a boundary point, or null when its container is
// not an indexed text node.
function positionOf(segments, container, offset) {
  for (const segment of segments) {
    if (segment.node === container) return segment.start + offset;
  }
  return null;
}

export {
  ELEMENT_NODE, TEXT_NODE, UI_CLASS, collectTextNodes, indexTextNodes, getDocTextNodes, buildTextIndex,
  locateOffsets, positionOf,
};
