// Highlights on the page: <mark> elements around the exact pieces of text,
// one per piece of a text node, all carrying the highlight's id.
//
// The marks stand in the page's document, where its scripts can make, copy
// and change elements of the same class and attributes at will. So the
// highlighter trusts only the marks it made itself, recorded here, in its own
// script world, with the highlight's id and note: a mark's class and
// attributes are only its look. The note never goes into the page's
// document, where the page could read it.

import { safeColor } from './colors.js';
import { ELEMENT_NODE, TEXT_NODE } from './text_index.js';
import { ensureStyles } from './style_sheet.js';

const MARK_CLASS = 'orvi-hl-mark';
const ID_ATTRIBUTE = 'data-orvi-hl-id';
// Text that a range spanning several nodes leaves unmarked: not shown as
// text, or the highlighter's own interface.
const NOT_MARKED = 'script, style, noscript, .orvi-hl-ui';

// Mark element -> { id, note }, for the marks this highlighter made.
const ownMarks = new WeakMap();

function isOwnMark(el) {
  return Boolean(el) && ownMarks.has(el);
}

// The nearest mark of ours at or around a node, or null.
function ownMarkAround(node) {
  for (let el = node; el; el = el.parentNode) {
    if (el.nodeType === ELEMENT_NODE && isOwnMark(el)) return el;
  }
  return null;
}

// Every mark of ours in the document, in document order.
function allMarks() {
  return Array.from(document.getElementsByTagName('mark')).filter(isOwnMark);
}

// Every mark of one highlight, in document order.
function marksOf(hlId) {
  const id = String(hlId);
  return allMarks().filter((mark) => ownMarks.get(mark).id === id);
}

function firstMarkOf(hlId) {
  return marksOf(hlId)[0] || null;
}

function noteText(note) {
  return note === null || note === undefined ? '' : String(note);
}

// Exactly the classes of the colour and the note. The note itself stays
// here: it is shown in the highlighter's own popover alone.
function applyMarkLook(mark, colorKey, note) {
  const text = noteText(note);
  mark.className = MARK_CLASS + ' orvi-hl-color-' + safeColor(colorKey) + (text ? ' orvi-hl-has-note' : '');
  ownMarks.get(mark).note = text;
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
    if (ownMarkAround(node)) continue;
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
  ensureStyles();
  const marks = [];
  for (const piece of piecesOf(range)) {
    let part = piece.node;
    if (piece.end < part.nodeValue.length) part.splitText(piece.end);
    if (piece.start > 0) part = part.splitText(piece.start);
    if (!part.nodeValue || !part.isConnected || !part.parentNode) continue;
    const mark = document.createElement('mark');
    ownMarks.set(mark, { id: String(hlId), note: '' });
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
    ownMarks.delete(mark);
    parents.add(parent);
  }
  for (const parent of parents) {
    if (parent.isConnected) parent.normalize();
  }
}

function updateMarkColorInDom(hlId, colorKey, note) {
  const marks = marksOf(hlId);
  if (marks.length > 0) ensureStyles();
  for (const mark of marks) applyMarkLook(mark, colorKey, note);
}

// What the highlighter recorded for one of its marks; null for any other.
function markIdOf(mark) {
  return isOwnMark(mark) ? ownMarks.get(mark).id : null;
}

function markNoteOf(mark) {
  return isOwnMark(mark) ? ownMarks.get(mark).note : '';
}

function setMarkId(mark, hlId) {
  if (!isOwnMark(mark)) return;
  ownMarks.get(mark).id = String(hlId);
  mark.setAttribute(ID_ATTRIBUTE, String(hlId));
}

export {
  ownMarkAround, marksOf, firstMarkOf, allMarks, wrapRangeWithMarks, unwrapHighlightMarks, updateMarkColorInDom,
  markIdOf, markNoteOf, setMarkId,
};
