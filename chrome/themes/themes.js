// The chrome's theme (a name on the root element) and the account's background
// image behind it.
import { invokeQuietly } from "../host.js";
import { byId, show } from "../page/dom.js";
import { THEME_OPTIONS, THEME_STORAGE_KEY, backgroundLayer } from "./theme_values.js";

function storage() {
  try {
    return globalThis.localStorage;
  } catch {
    return undefined;
  }
}

export function storedTheme() {
  try {
    return storage()?.getItem(THEME_STORAGE_KEY) || "";
  } catch {
    return "";
  }
}

// What was applied last: every state reply brings the theme and background
// again, and applying them anew restyles and redraws the whole chrome.
let appliedTheme = null;
let appliedBackground;

// Any name is applied: an account may bring one of daisyUI's other themes.
export function applyTheme(theme) {
  if (typeof theme !== "string" || !theme || theme === appliedTheme) return;
  appliedTheme = theme;
  document.documentElement.setAttribute("data-theme", theme);
  const select = byId("theme-select");
  if (select) {
    if (![...select.options].some((option) => option.value === theme)) select.add(new Option(theme, theme));
    select.value = theme;
  }
  try {
    storage()?.setItem(THEME_STORAGE_KEY, theme);
  } catch {
    // The theme still applies for this run.
  }
}

export function wireThemeSelect() {
  const select = byId("theme-select");
  if (!select) return;
  if (!select.options.length) select.append(...THEME_OPTIONS.map(([value, label]) => new Option(label, value)));
  select.addEventListener("change", () => {
    const theme = select.value;
    applyTheme(theme);
    invokeQuietly("set_theme", { theme });
    invokeQuietly("push_server_theme", { themeName: theme });
  });
}

export function applyBackground(bg) {
  const layer = byId("home-bg-layer");
  if (!layer) return;
  const look = backgroundLayer(bg);
  const key = JSON.stringify(look ?? null);
  if (key === appliedBackground) return;
  appliedBackground = key;
  if (!look) {
    show(layer, false);
    layer.style.removeProperty("background-image");
    return;
  }
  layer.style.setProperty("background-image", look.backgroundImage);
  layer.style.setProperty("filter", look.filter);
  layer.style.setProperty("opacity", look.opacity);
  show(layer, true);
}
