import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

// The colour tokens of each theme that the chrome's style sheet source
// defines, by theme name, as [lightness 0..1, chroma, hue].
function sourceThemes() {
  const source = readFileSync(new URL("../../src/app.css", import.meta.url), "utf8");
  const themes = {};
  for (const [, body] of source.matchAll(/@plugin "[^"]*daisyui\/theme\/index\.js" \{([^}]*)\}/g)) {
    const name = /name: "([^"]+)"/.exec(body)[1];
    themes[name] = {};
    for (const [, token, l, c, h] of body.matchAll(/--color-([a-z0-9-]+): oklch\(([\d.]+)% ([\d.]+) ([\d.]+)\)/g)) {
      themes[name][token] = [Number(l) / 100, Number(c), Number(h)];
    }
  }
  return themes;
}

const toOklab = ([l, c, h]) => [l, c * Math.cos((h * Math.PI) / 180), c * Math.sin((h * Math.PI) / 180)];

// Gamma-encoded sRGB channels 0..1, clipped to the gamut as a screen shows it.
function oklabToSrgb([L, a, b]) {
  const l = (L + 0.3963377774 * a + 0.2158037573 * b) ** 3;
  const m = (L - 0.1055613458 * a - 0.0638541728 * b) ** 3;
  const s = (L - 0.0894841775 * a - 1.291485548 * b) ** 3;
  const linear = [
    4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
    -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
    -0.0041960863 * l - 0.7034186147 * m + 1.707614701 * s,
  ];
  return linear.map((x) => {
    const v = Math.min(1, Math.max(0, x));
    return v <= 0.0031308 ? 12.92 * v : 1.055 * v ** (1 / 2.4) - 0.055;
  });
}

// WCAG 2 relative luminance and contrast ratio.
function luminance(rgb) {
  const [r, g, b] = rgb.map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
function contrast(one, other) {
  const [light, dark] = [luminance(one), luminance(other)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

test("WCAG contrast of known colours", () => {
  assert.equal(contrast([0, 0, 0], [1, 1, 1]).toFixed(2), "21.00");
  assert.equal(contrast([1, 1, 1], [1, 1, 1]), 1);
  // #767676 on white, the lightest grey that passes 4.5:1.
  assert.equal(contrast([0x76 / 255, 0x76 / 255, 0x76 / 255], [1, 1, 1]).toFixed(2), "4.54");
  assert.deepEqual(oklabToSrgb(toOklab([1, 0, 0])).map((c) => c.toFixed(3)), ["1.000", "1.000", "1.000"]);
});

test("every text of the Material Dark theme is readable on the surface it is drawn on", () => {
  const themes = sourceThemes();
  // Tokens the theme leaves unset are the light theme's.
  const colour = (token) => toOklab(themes["material-dark"][token] ?? themes.light[token]);
  const solid = (token) => oklabToSrgb(colour(token));
  // Opacity blends in the screen's sRGB; color-mix() here blends in OKLab.
  const faded = (token, opacity, surface) => solid(token).map((c, i) => c * opacity + surface[i] * (1 - opacity));
  const tinted = (token, share) => oklabToSrgb(colour(token).map((v, i) => v * share + colour("base-100")[i] * (1 - share)));
  const onBase100 = solid("base-100");
  const onBase200 = solid("base-200");
  const drawn = [
    ["text on the address field, menus, dialogs and the side menu", solid("base-content"), onBase100],
    ["text on the toolbar and the new-tab page", solid("base-content"), onBase200],
    ["dimmed lines (the dimmest, at 60 %) on dialogs", faded("base-content", 0.6, onBase100), onBase100],
    ["dimmed lines (the dimmest, at 60 %) on the toolbar", faded("base-content", 0.6, onBase200), onBase200],
    ["ghost buttons' text at 70 %", faded("base-content", 0.7, onBase100), onBase100],
    ["the shield's count in the primary colour", solid("primary"), onBase200],
    ["primary buttons and badges", solid("primary-content"), solid("primary")],
    ["error-coloured buttons and lines in dialogs", solid("error"), onBase100],
    ["the secure lock in the address field", solid("success"), onBase100],
    ["the bookmark star and the warning sign in the address field", solid("warning"), onBase100],
    ["the highlights banner, warning", solid("warning"), tinted("warning", 0.08)],
    ["the highlights banner, success", solid("success"), tinted("success", 0.08)],
    ["the highlights banner, error", solid("error"), tinted("error", 0.08)],
  ];
  for (const [where, text, surface] of drawn) {
    const ratio = contrast(text, surface);
    assert.ok(ratio >= 4.5, `${where}: ${ratio.toFixed(2)}:1`);
  }
});
