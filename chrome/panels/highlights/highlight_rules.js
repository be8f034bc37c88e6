// The highlight colours, the cards' cut quotes and the dialog's subtitle.

export const ORVI_HIGHLIGHT_COLORS = [
  { id: "yellow", label: "Yellow", swatch: "#fef08a" },
  { id: "green", label: "Green", swatch: "#bbf7d0" },
  { id: "blue", label: "Blue", swatch: "#bae6fd" },
  { id: "pink", label: "Pink", swatch: "#fbcfe8" },
  { id: "orange", label: "Orange", swatch: "#fed7aa" },
  { id: "purple", label: "Purple", swatch: "#e9d5ff" },
];

export const SUMMARY_STYLES = [
  { value: "concise", label: "Concise" },
  { value: "bullet_points", label: "Bullets" },
  { value: "detailed", label: "Detailed" },
  { value: "study_notes", label: "Study Notes" },
];

export const QUOTE_LIMIT = 130;
const QUOTE_KEPT = 127;

// A colour id's swatch; one outside the table is drawn as yellow.
export function swatchOf(colorId) {
  return (ORVI_HIGHLIGHT_COLORS.find((c) => c.id === colorId) || ORVI_HIGHLIGHT_COLORS[0]).swatch;
}

// The quote in full up to QUOTE_LIMIT UTF-16 units, else its first 127 units
// and "…", as the page's own text functions count.
export function cardQuote(quote) {
  const text = typeof quote === "string" ? quote : "";
  return text.length <= QUOTE_LIMIT ? text : `${text.slice(0, QUOTE_KEPT)}…`;
}

// The dialog's subtitle from a `highlights_status` answer and the session's
// user name.
export function subtitleText(status, sessionName) {
  const fromStatus = status?.user?.username;
  const name = (typeof fromStatus === "string" && fromStatus) || sessionName || "Signed in";
  const groups = Array.isArray(status?.groups) ? status.groups.filter((g) => typeof g === "string") : [];
  return groups.length ? `${name} (${groups.join(", ")})` : name;
}

// Only the value false withholds permission.
export const permitted = (status) => status?.allowed !== false;

export function isWebAddress(address) {
  return typeof address === "string" && /^https?:/i.test(address);
}

// The address whose highlights the badge and the dialog may ask the cloud
// service for: a web page of a tab that is not private. Else null: a private
// tab's pages are never named to the service unless the user saves one.
export function pageHighlightsAddress(tab) {
  if (!tab || tab.isPrivate || !isWebAddress(tab.url)) return null;
  return tab.url;
}

// What the badge shows for a tab: the count of its page's highlights that
// the host told, for a web page of a signed-in user; else nothing.
export function badgeCount(tab, signedIn) {
  if (pageHighlightsAddress(tab) === null || !signedIn) return 0;
  return typeof tab.highlightCount === "number" ? tab.highlightCount : 0;
}

// The id as the commands take it: a number.
export const idNumber = (id) => Number(id);

// The summary text of a `summarize_page_highlights` answer, or null.
export function summaryText(answer) {
  const text = answer?.summary?.summary_markdown;
  return typeof text === "string" && text ? text : null;
}
