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

// Every change to the chrome's page redraws the window, so the displays that
// follow the state write only what differs.

// Sets an element's text unless it holds that text already.
export function setText(element, text) {
  if (element && element.textContent !== text) element.textContent = text;
}

// Where an element notes the input its children were last built from.
const BUILT_FROM = Symbol("built from");

// Replaces an element's children with `build()`'s unless they were last built
// by this helper from an equal `input` (compared as JSON).
export function replaceChildrenFrom(element, input, build) {
  if (!element) return;
  const key = JSON.stringify(input);
  if (element[BUILT_FROM] === key) return;
  element[BUILT_FROM] = key;
  element.replaceChildren(...build());
}
