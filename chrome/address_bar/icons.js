// The chrome's own icons and marks, drawn as inline SVG so that no font has to
// carry them: the header's icons that change with the active tab, and the
// tab strip's marks.
const SVG_NS = "http://www.w3.org/2000/svg";

const SHAPES = {
  search: [["circle", { cx: 11, cy: 11, r: 7 }], ["path", { d: "M20 20l-4-4" }]],
  lock: [["rect", { x: 5, y: 11, width: 14, height: 10, rx: 2 }], ["path", { d: "M8 11V7a4 4 0 0 1 8 0v4" }]],
  warning: [["path", { d: "M12 3l10 18H2z" }], ["path", { d: "M12 10v5M12 18v.01" }]],
  reload: [["path", { d: "M21 12a9 9 0 1 1-3-6.7L21 8" }], ["path", { d: "M21 3v5h-5" }]],
  stop: [["path", { d: "M6 6l12 12M18 6L6 18" }]],
  pin: [["path", { d: "M9 3h6l-1 7 4 3v1H6v-1l4-3z" }], ["path", { d: "M12 14v7" }]],
  muted: [["path", { d: "M11 5L6 9H3v6h3l5 4z" }], ["path", { d: "M16 9l5 6M21 9l-5 6" }]],
};

export function icon(name, size) {
  const svg = document.createElementNS(SVG_NS, "svg");
  for (const [key, value] of Object.entries({
    width: size, height: size, viewBox: "0 0 24 24", fill: "none", stroke: "currentColor",
    "stroke-width": 2, "stroke-linecap": "round", "stroke-linejoin": "round", "aria-hidden": "true",
  })) svg.setAttribute(key, String(value));
  svg.dataset.icon = name;
  for (const [tag, attrs] of SHAPES[name]) {
    const shape = document.createElementNS(SVG_NS, tag);
    for (const [key, value] of Object.entries(attrs)) shape.setAttribute(key, String(value));
    svg.append(shape);
  }
  return svg;
}

// Redraws only when the icon changes, so a header sync on every event stays cheap.
export function drawIcon(container, name, size) {
  if (!container || container.firstElementChild?.dataset?.icon === name) return;
  container.replaceChildren(icon(name, size));
}
