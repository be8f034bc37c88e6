import { test } from "node:test";
import assert from "node:assert/strict";
import { backgroundLayer, backgroundOpacity, backgroundBlur, cssUrl } from "../themes/theme_values.js";
import { zoomBadge } from "../address_bar/header_state.js";

test("background opacity and blur are clamped", () => {
  const opacity = [[50, 0.5], [0, 0.05], [-20, 0.05], [250, 1], [100, 1], [undefined, 0.35], ["50", 0.35], [NaN, 0.35], [Infinity, 0.35]];
  for (const [value, expected] of opacity) assert.equal(backgroundOpacity(value), expected, String(value));
  const blur = [[12, "blur(12px)"], [0, "blur(0px)"], [2.5, "blur(2.5px)"], [-4, "blur(0px)"], [undefined, "blur(8px)"], [null, "blur(8px)"], ["3", "blur(8px)"]];
  for (const [value, expected] of blur) assert.equal(backgroundBlur(value), expected, String(value));
});

test("the background layer is hidden unless enabled with an address", () => {
  for (const bg of [null, undefined, {}, { enabled: false, custom_url: "https://i.test/a.png" }, { enabled: true, custom_url: "" }, { enabled: true }]) {
    assert.equal(backgroundLayer(bg), null, JSON.stringify(bg));
  }
  assert.deepEqual(backgroundLayer({ enabled: true, custom_url: "https://i.test/a.png", blur: 4, opacity: 80 }), {
    backgroundImage: 'url("https://i.test/a.png")', filter: "blur(4px)", opacity: "0.8",
  });
});

test("an image address always stays one quoted CSS string", () => {
  const cases = [
    ['https://i.test/a"b.png', 'url("https://i.test/a\\"b.png")'],
    ["https://i.test/dir\\", 'url("https://i.test/dir\\\\")'],
    ['https://i.test/x\\"); color: red; ("', 'url("https://i.test/x\\\\\\"); color: red; (\\"")'],
    ["https://i.test/a\nb\r\tc", 'url("https://i.test/a\\a b\\d \\9 c")'],
  ];
  for (const [address, expected] of cases) assert.equal(cssUrl(address), expected, JSON.stringify(address));
});

test("the zoom badge shows whole percents and hides at 100", () => {
  const cases = [[undefined, "100%", true], [0, "100%", true], [1.0, "100%", true], [1.1, "110%", false],
    [1.0 + 0.1 + 0.1, "120%", false], [0.5, "50%", false], [2.5, "250%", false], [0.999, "100%", true]];
  for (const [zoom, text, hidden] of cases) assert.deepEqual(zoomBadge({ zoom }), { text, hidden }, String(zoom));
});
