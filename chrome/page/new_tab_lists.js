// The new-tab page lies under the tab's web view. Redrawing it while covered
// still costs a software frame of the whole window, and a page load's commit
// waits behind that frame, so its lists are drawn only while it can be seen.

// Whether the new-tab page can be seen: the active tab shows no page, or the
// chrome has hidden the tab view, or something the view would cover is open.
export function newTabPageSeen({ viewingPage, tabViewHidden, covered }) {
  return !viewingPage || tabViewHidden || covered;
}

// Draws lists at once while `isSeen()`; otherwise keeps each list's latest
// draw until `flush()`, which the moment the page comes into sight calls.
export function drawnWhenSeen(isSeen) {
  const stale = new Map();
  return {
    draw(list, drawList) {
      if (!isSeen()) {
        stale.set(list, drawList);
        return;
      }
      stale.delete(list);
      drawList();
    },
    flush() {
      const draws = [...stale.values()];
      stale.clear();
      for (const drawList of draws) drawList();
    },
  };
}
