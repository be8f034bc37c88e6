// Finding a highlight's quote again in the text of a page: an exact match
// weighed by the text around it, else a match that ignores differences in
// white space. Pure functions over strings, so they run anywhere.

// Characters of context kept on each side of a new highlight.
const CONTEXT_LENGTH = 64;
// How much of a context must still stand next to a match to count at all.
const CONTEXT_TAIL = 16;
// A quote that occurs very often costs a bounded amount of work.
const MAX_CANDIDATES = 25;

const WHITE_SPACE_RUN = /\s+/g;

// prefix: up to 64 characters that end at `start`; suffix: up to 64 that
// begin at `end`.
function contextAround(fullText, start, end) {
  return {
    prefix: fullText.slice(Math.max(0, start - CONTEXT_LENGTH), start),
    suffix: fullText.slice(end, end + CONTEXT_LENGTH),
  };
}

// 0, 40, 80, 100, 140 or 200: 100 for each stored context that stands whole
// next to the match, 40 for one of which only the part nearest the quote does.
function scoreContextMatch(fullText, matchIdx, quoteLen, prefix, suffix) {
  let score = 0;
  if (prefix) {
    const before = fullText.slice(Math.max(0, matchIdx - prefix.length), matchIdx);
    if (before === prefix) score += 100;
    else if (before.endsWith(prefix.slice(-CONTEXT_TAIL))) score += 40;
  }
  if (suffix) {
    const afterStart = matchIdx + quoteLen;
    const after = fullText.slice(afterStart, afterStart + suffix.length);
    if (after === suffix) score += 100;
    else if (after.startsWith(suffix.slice(0, CONTEXT_TAIL))) score += 40;
  }
  return score;
}

// The best-scoring of the first 25 non-overlapping occurrences (the earliest
// among equals), or null when the quote does not occur.
function findExactMatch(fullText, quote, prefix, suffix) {
  let best = null;
  let from = 0;
  for (let candidates = 0; candidates < MAX_CANDIDATES; candidates++) {
    const index = fullText.indexOf(quote, from);
    if (index < 0) break;
    const score = scoreContextMatch(fullText, index, quote.length, prefix, suffix);
    if (!best || score > best.score) best = { start: index, end: index + quote.length, score };
    from = index + Math.max(quote.length, 1);
  }
  return best && { start: best.start, end: best.end };
}

// The text with leading white space dropped and every other run of white space
// made one space, and for each of its characters the position it came from (a
// run's space maps to the run's first character).
function normalizeWithMap(text) {
  const map = new Int32Array(text.length);
  const parts = [];
  let length = 0;
  let copied = 0;
  const keep = (from, to) => {
    parts.push(text.slice(from, to));
    for (let i = from; i < to; i++) map[length++] = i;
  };
  for (const run of text.matchAll(WHITE_SPACE_RUN)) {
    keep(copied, run.index);
    if (run.index > 0) {
      parts.push(' ');
      map[length++] = run.index;
    }
    copied = run.index + run[0].length;
  }
  keep(copied, text.length);
  return { text: parts.join(''), map: map.subarray(0, length) };
}

function normalizeQuote(quote) {
  return quote.replace(WHITE_SPACE_RUN, ' ').trim();
}

// The first occurrence of the quote when white space is not compared, from
// the page's own first to its own last character of it; null when none.
function findLooseMatch(fullText, quote) {
  const wanted = normalizeQuote(quote);
  if (!wanted) return null;
  const normalized = normalizeWithMap(fullText);
  const index = normalized.text.indexOf(wanted);
  if (index < 0) return null;
  return { start: normalized.map[index], end: normalized.map[index + wanted.length - 1] + 1 };
}

// Where the highlight's quote stands in `fullText`: { start, end } or null.
// The loose tier is tried only when the quote does not occur exactly.
function findQuoteOffsets(fullText, hl) {
  const quote = textField(hl, 'quote_text');
  if (!quote || !fullText) return null;
  const exact = findExactMatch(fullText, quote, textField(hl, 'prefix_text'), textField(hl, 'suffix_text'));
  return exact || findLooseMatch(fullText, quote);
}

// A text field of a highlight record; anything but a string counts as empty.
function textField(hl, key) {
  const value = hl ? hl[key] : undefined;
  return typeof value === 'string' ? value : '';
}

export {
  CONTEXT_LENGTH, contextAround, scoreContextMatch, findExactMatch, normalizeWithMap, findLooseMatch,
  findQuoteOffsets,
};
