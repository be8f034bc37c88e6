// Highlights on the page: <mark> elements around the exact pieces of text,
// one per piece of a text node, all carrying the highlight's id.

import { safeColor } from './colors.js';
import { TEXT_NODE } from './text_index.js';

const MARK_SELECTOR = 'mark.orvi-hl-mark';
const ID_ATTRIBUTE = 'data-orvi-hl-id';
// Text that a range spanning several nodes leaves unmarked: not shown as
// text, the highlighter's own interface, or already marked.
const NOT_MARKED = 'script, style, noscript, .orvi-hl-ui, ' + MARK_SELECTOR;

function markSelectorFor(hlId) {
  return MARK_SELECTOR + '[' + ID_ATTRIBUTE + '="' + CSS.escape(String(hlId)) + '"]';
}

// Every mark of one highlight, in document order.
function marksOf(hlId) {
  return Array.from(document.querySelectorAll(markSelectorFor(hlId)));
}

function firstMarkOf(hlId) {
  return document.querySelector(markSelectorFor(hlId));
}

function allMarks() {
  return Array.from(document.querySelectorAll(MARK_SELECTOR));
}

function noteText(note) {
  return note === null || note === undefined ? '' : String(note);
}

// Exactly the classes of the colour and the note; the note as the tooltip.
function applyMarkLook(mark, colorKey, note) {
  const text = noteText(note);
  mark.className = 'orvi-hl-mark orvi-hl-color-' + safeColor(colorKey) + (text ? ' orvi-hl-has-note' : '');
  if (text) {
    mark.setAttribute('title', text);
  } else {
    mark.removeAttribute('title');
  }
}

// The pieces of text nodes that the range covers, gathered before anything
// changes.
function piecesOf(range) {
  const ancestor = range.commonAncestorContainer;
  if (ancestor.nodeType === TEXT_NODE) {
    return [{ node: ancestor, start: range.startOffset, end: range.endOffset }];
  }
  const pieces = [];
  const walker = document.createTreeWalker(ancestor, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.nodeValue || !range.intersectsNode(node)) continue;
    if (node.parentElement && node.parentElement.closest(NOT_MARKED)) continue;
    const start = node === range.startContainer ? range.startOffset : 0;
    const end = node === range.endContainer ? range.endOffset : node.nodeValue.length;
    if (!node.nodeValue.slice(start, end).trim()) continue;
    pieces.push({ node, start, end });
  }
  return pieces;
}

// The marks made, in document order.
function wrapRangeWithMarks(range, hlId, colorKey, note) {
  if (!range || range.collapsed) return [];
  const marks = [];
  for (const piece of piecesOf(range)) {
    let part = piece.node;
    if (piece.end < part.nodeValue.length) part.splitText(piece.end);
    if (piece.start > 0) part = part.splitText(piece.start);
    if (!part.nodeValue || !part.isConnected || !part.parentNode) continue;
    const mark = document.createElement('mark');
    applyMarkLook(mark, colorKey, note);
    mark.setAttribute(ID_ATTRIBUTE, String(hlId));
    part.parentNode.insertBefore(mark, part);
    mark.appendChild(part);
    marks.push(mark);
  }
  return marks;
}

// Puts the text of a highlight's marks back where the marks stood, joined
// with its neighbours again.
function unwrapHighlightMarks(hlId) {
  const parents = new Set();
  for (const mark of marksOf(hlId)) {
    const parent = mark.parentNode;
    if (!parent) continue;
    while (mark.firstChild) parent.insertBefore(mark.firstChild, mark);
    parent.removeChild(mark);
    parents.add(parent);
  }
  for (const parent of parents) {
    if (parent.isConnected) parent.normalize();
  }
}

function updateMarkColorInDom(hlId, colorKey, note) {
  for (const mark of marksOf(hlId)) applyMarkLook(mark, colorKey, note);
}

function markIdOf(mark) {
  return mark.getAttribute(ID_ATTRIBUTE);
}

function setMarkId(mark, hlId) {
  mark.setAttribute(ID_ATTRIBUTE, String(hlId));
}

export {
  MARK_SELECTOR, marksOf, firstMarkOf, allMarks, wrapRangeWithMarks, unwrapHighlightMarks, updateMarkColorInDom,
  markIdOf, setMarkId,
};
