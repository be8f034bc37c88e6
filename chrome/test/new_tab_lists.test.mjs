import { test } from "node:test";
import assert from "node:assert/strict";
import { newTabPageSeen, drawnWhenSeen } from "../page/new_tab_lists.js";

test("when the new-tab page can be seen", () => {
  const cases = [
    [{ viewingPage: false, tabViewHidden: false, covered: false }, true],
    [{ viewingPage: true, tabViewHidden: false, covered: false }, false],
    [{ viewingPage: true, tabViewHidden: true, covered: false }, true],
    [{ viewingPage: true, tabViewHidden: false, covered: true }, true],
  ];
  for (const [where, seen] of cases) assert.equal(newTabPageSeen(where), seen, JSON.stringify(where));
});

// Each step: ["see", bool] sets whether the page is seen, ["draw", list, value]
// asks a list drawn with a value, ["flush"] brings the page into sight.
// `shown` is each list's value on screen after the steps, `draws` how many
// draws ran.
test("lists are drawn while seen, else once with their latest value on coming into sight", () => {
  const cases = [
    ["seen: drawn at once", [["see", true], ["draw", "history", 1]], { history: 1 }, 1],
    ["covered: not drawn", [["see", false], ["draw", "history", 1]], {}, 0],
    [
      "covered loads, then uncovered: one draw, the latest",
      [["see", false], ["draw", "history", 1], ["draw", "history", 2], ["see", true], ["flush"]],
      { history: 2 },
      1,
    ],
    [
      "two lists stale: both drawn",
      [["see", false], ["draw", "history", 1], ["draw", "bookmarks", 7], ["see", true], ["flush"]],
      { history: 1, bookmarks: 7 },
      2,
    ],
    [
      "drawn while seen after going stale: the flush draws nothing old",
      [["see", false], ["draw", "history", 1], ["see", true], ["draw", "history", 2], ["flush"]],
      { history: 2 },
      1,
    ],
    ["nothing stale: flush draws nothing", [["see", true], ["draw", "history", 1], ["flush"], ["flush"]], { history: 1 }, 1],
  ];
  for (const [name, steps, shown, draws] of cases) {
    let seen = true;
    let count = 0;
    const screen = {};
    const lists = drawnWhenSeen(() => seen);
    for (const [op, list, value] of steps) {
      if (op === "see") seen = list;
      if (op === "flush") lists.flush();
      if (op === "draw")
        lists.draw(list, () => {
          count += 1;
          screen[list] = value;
        });
    }
    assert.deepEqual(screen, shown, name);
    assert.equal(count, draws, name);
  }
});
