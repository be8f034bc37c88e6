// The new-tab page's "Clear cookies & cache": it takes every site's data, the
// history and the page of every open tab, none of which comes back, so the
// chrome's own dialog says so first and nothing happens without a yes.
import { invoke } from "../../host.js";
import { hooks } from "../../hooks.js";
import { state } from "../../state.js";
import { byId } from "../../page/dom.js";
import { setStatus } from "../../page/status.js";
import { syncNewTabPage } from "../../events/layout.js";
import { refreshState } from "../../events/refresh.js";
import { renderTabs } from "../../tabs/strip.js";
import { takeKeyboardForDialog, giveKeyboardBack } from "../../page/dialog_focus.js";
import { focusHomeSearch } from "../../tabs/keyboard.js";

const dialog = () => byId("clear-data-modal");

async function clearBrowsingData() {
  try {
    await invoke("clear_browsing_data");
  } catch (error) {
    setStatus(`Clear failed: ${String(error?.message ?? error)}`);
    return;
  }
  for (const tab of state.tabs) {
    tab.isViewingPage = false;
    tab.url = "";
    tab.title = tab.isPrivate ? "Private Tab" : "New Tab";
  }
  syncNewTabPage();
  hooks.setAddressText("");
  hooks.syncClearButton();
  hooks.syncBookmarkStar();
  renderTabs();
  refreshState();
  setStatus("Cookies, cache, and history cleared");
  // Every tab now shows the new-tab page: the keyboard goes to its box.
  focusHomeSearch();
}

export async function askToClearBrowsingData() {
  if (dialog()?.open) return;
  await takeKeyboardForDialog();
  // Cancel has the keyboard: Enter right after the click keeps everything.
  dialog()?.showModal();
  byId("clear-data-cancel")?.focus();
}

export function wireClearData() {
  byId("clear-data-btn")?.addEventListener("click", () => askToClearBrowsingData());
  byId("clear-data-confirm")?.addEventListener("click", async () => {
    dialog()?.close();
    await clearBrowsingData();
  });
  byId("clear-data-cancel")?.addEventListener("click", () => dialog()?.close());
  dialog()?.addEventListener("close", () => giveKeyboardBack());
}
