// Element lookups and small DOM helpers. Texts from pages, servers, files and
// the state file go into the page only through `textContent`, properties or
// `new Option`, never as markup.

export const byId = (id) => document.getElementById(id);

export function show(element, shown) {
  if (element) element.classList.toggle("hidden", !shown);
}

export function isShown(element) {
  return Boolean(element) && !element.classList.contains("hidden");
}

// Builds an element with classes and an optional text.
export function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

export const nextFrame = (fn) => requestAnimationFrame(() => fn());
