// Theme names and the background layer's values, without touching the page.

export const THEME_OPTIONS = Object.freeze([
  ["light", "Light"],
  ["dark", "Dark"],
  ["material-light", "Material Light"],
  ["material-dark", "Material Dark"],
  ["dracula", "Dracula"],
  ["nord", "Nord"],
  ["sunset", "Sunset"],
  ["synthwave", "Synthwave"],
]);

export const THEME_STORAGE_KEY = "orvi_theme";

export const DEFAULT_BLUR_PX = 8;
export const DEFAULT_OPACITY = 0.35;
export const MIN_OPACITY = 0.05;

const isFiniteNumber = (value) => typeof value === "number" && Number.isFinite(value);

// A CSS url() holding the address as a quoted string. Backslash and quote are
// escaped so that no address can end the string early (a trailing backslash
// would otherwise escape the closing quote); control characters, newlines
// included, cannot stand in a CSS string and become hex escapes.
export function cssUrl(address) {
  const escaped = String(address).replace(/[\\"\u0000-\u001f\u007f]/g, (ch) =>
    ch === "\\" || ch === '"' ? `\\${ch}` : `\\${ch.charCodeAt(0).toString(16)} `,
  );
  return `url("${escaped}")`;
}

// A negative radius is not a valid blur() and the page would keep the previous
// filter; it means no blur.
export function backgroundBlur(blur) {
  return `blur(${isFiniteNumber(blur) ? Math.max(0, blur) : DEFAULT_BLUR_PX}px)`;
}

export function backgroundOpacity(opacity) {
  if (!isFiniteNumber(opacity)) return DEFAULT_OPACITY;
  return Math.min(1, Math.max(MIN_OPACITY, opacity / 100));
}

// null hides the layer; otherwise the style values to set on it.
export function backgroundLayer(bg) {
  if (!bg || typeof bg !== "object" || !bg.enabled || typeof bg.custom_url !== "string" || !bg.custom_url) {
    return null;
  }
  return {
    backgroundImage: cssUrl(bg.custom_url),
    filter: backgroundBlur(bg.blur),
    opacity: String(backgroundOpacity(bg.opacity)),
  };
}
