// The library's lists, the bookmarks bar and the new-tab chips as plain data:
// which items match a filter and what each chip reads.

export const LIBRARY_LISTS = ["history", "downloads", "bookmarks", "highlights"];
export const NEW_TAB_BOOKMARKS = 8;
export const NEW_TAB_HISTORY = 6;

export const EMPTY_TEXTS = {
  history: "No history items",
  downloads: "No downloads yet",
  bookmarks: "No bookmarks saved",
  highlights: "No highlights saved (select text or press Ctrl+Shift+H)",
};

const text = (v) => (typeof v === "string" ? v : "");
export const listOf = (v) => (Array.isArray(v) ? v : []);

// A highlight record's fields under either of the names the service uses.
export function highlightFields(record) {
  return {
    quote: text(record?.quote_text) || text(record?.text),
    note: text(record?.note),
    title: text(record?.page_title) || text(record?.title),
    url: text(record?.page_url) || text(record?.url),
  };
}

function fieldsOf(list, item) {
  if (list === "history") return [text(item)];
  if (list === "downloads") return [text(item?.filename), text(item?.url)];
  if (list === "bookmarks") return [text(item?.title), text(item?.url)];
  const h = highlightFields(item);
  return [h.quote, h.note, h.title, h.url];
}

// What a filter text looks for: blanks around it dropped, case ignored.
const filterQuery = (filter) => text(filter).trim().toLowerCase();

// The texts of an item that a filter is matched against, in lower case.
export const searchTexts = (list, item) => fieldsOf(list, item).map((f) => f.toLowerCase());

// Whether an item with these search texts matches the query; an empty query
// matches everything.
const matchesQuery = (texts, query) => !query || texts.some((t) => t.includes(query));

// The entries (each with the `texts` of its item) whose item's fields
// contain the filter text, in order.
export function matchingEntries(entries, filter) {
  const query = filterQuery(filter);
  return entries.filter((entry) => matchesQuery(entry.texts, query));
}

// The list an answer of `list_highlights` holds: a list, or the `highlights`
// field of an object; anything else is empty.
export function highlightsOf(answer) {
  if (Array.isArray(answer)) return answer;
  if (answer && typeof answer === "object" && Array.isArray(answer.highlights)) return answer.highlights;
  return [];
}

// The most characters a bookmark or recent-site chip's label shows: about
// what its button's width holds.
export const CHIP_LABEL_MOST = 28;

const characters = new Intl.Segmenter("en", { granularity: "grapheme" });

// `label` when it has at most `most` characters (as a reader counts them: a
// letter with its accents, a whole emoji); otherwise its start and its end
// with "…" in place of the middle, `most` characters in all. A title's start
// names the page and a host name's end names the site, so both stay.
export function middleEllipsis(label, most) {
  const parts = Array.from(characters.segment(label), (part) => part.segment);
  if (parts.length <= most) return label;
  const kept = Math.max(0, most - 1);
  const head = Math.ceil(kept / 2);
  const start = parts.slice(0, head).join("").trimEnd();
  const end = parts.slice(parts.length - (kept - head)).join("").trimStart();
  return `${start}…${end}`;
}

const chipLabel = (label) => middleEllipsis(label, CHIP_LABEL_MOST);

export const bookmarkBarText = (b) => `★ ${chipLabel(text(b?.title) || text(b?.url))}`;
export const bookmarkChipText = (b) => `★ ${chipLabel(text(b?.title))}`;

// A recent-site chip's text: the host name without a leading "www.", or the
// whole text when it is not an address.
export function historyChipText(address) {
  try {
    const host = new URL(address).hostname;
    if (!host) return chipLabel(text(address));
    return chipLabel(host.startsWith("www.") ? host.slice(4) : host);
  } catch {
    return chipLabel(text(address));
  }
}

export function downloadTitle(d) {
  return `${text(d?.filename)} (${text(d?.status)})`;
}

export const downloadSecondLine = (d) => text(d?.path) || text(d?.url);
