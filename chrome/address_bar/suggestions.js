// The address bar's suggestion list: open tabs, then bookmarks, then history.

export const MAX_SUGGESTIONS = 10;

const matches = (query, ...fields) =>
  query === "" || fields.some((field) => typeof field === "string" && field.toLowerCase().includes(query));

// Stops collecting at the cap: every candidate after it would be cut off anyway,
// and this runs on every keystroke.
export function buildSuggestions(text, { tabs = [], bookmarks = [], history = [] } = {}) {
  const query = String(text ?? "").trim().toLowerCase();
  const items = [];
  const seen = new Set();
  const full = () => items.length >= MAX_SUGGESTIONS;

  for (const tab of tabs) {
    if (full()) return items;
    if (!tab?.url || !matches(query, tab.title, tab.url)) continue;
    items.push({ type: "tab", tabId: tab.id, title: tab.title || tab.url, url: tab.url, badge: "Tab" });
    seen.add(tab.url);
  }
  for (const bookmark of Array.isArray(bookmarks) ? bookmarks : []) {
    if (full()) return items;
    if (typeof bookmark?.url !== "string" || !matches(query, bookmark.title, bookmark.url)) continue;
    items.push({ type: "bookmark", title: `★ ${bookmark.title || bookmark.url}`, url: bookmark.url, badge: "Bookmark" });
    seen.add(bookmark.url);
  }
  for (const url of Array.isArray(history) ? history : []) {
    if (full()) return items;
    if (typeof url !== "string" || seen.has(url) || !matches(query, url)) continue;
    items.push({ type: "history", title: url, url, badge: "History" });
  }
  return items;
}

// Arrow keys over the shown rows: down stops at the last row, up goes from the
// first row back to no selection (-1).
export function moveSelection(index, count, key) {
  if (count <= 0) return -1;
  if (key === "ArrowDown") return Math.min(index + 1, count - 1);
  if (key === "ArrowUp") return index <= 0 ? -1 : index - 1;
  return index;
}

// A selection beyond the rebuilt list moves to its last row.
export function clampSelection(index, count) {
  return index > count - 1 ? count - 1 : index;
}
