// The site popover under the toolbar: the active site's origin, its
// connection and its stored permission decisions.
import { invoke, invokeQuietly } from "../../host.js";
import { state, getActiveTab } from "../../state.js";
import { byId, show, isShown, setText } from "../../page/dom.js";
import { setStatus } from "../../page/status.js";
import { syncBoundsNextFrame } from "../../events/layout.js";
import { applyBrowserState, refreshState } from "../../events/refresh.js";
import { connectionText } from "../../address_bar/header_state.js";
import { originOf, storedDecision } from "./site_rules.js";

const popover = () => byId("site-popover");
const selects = () => [...(popover()?.querySelectorAll("select[data-perm-kind]") ?? [])];
const activeOrigin = () => originOf(getActiveTab()?.url);

export const isSitePopoverOpen = () => isShown(popover());

// Each select shows the decision stored for `origin` in the chrome's copy of
// the state; without an origin there is nothing to decide.
function showDecisions(origin) {
  for (const select of selects()) {
    select.value = origin ? storedDecision(state.browserState?.site_permissions, origin, select.dataset.permKind) : "ask";
    select.disabled = origin === null;
  }
}

export function openSitePopover() {
  const tab = getActiveTab();
  const origin = activeOrigin();
  const label = byId("site-popover-origin");
  if (label) label.textContent = origin ?? "Orvi Browser Home";
  setText(byId("site-popover-status"), connectionText(tab));
  showDecisions(origin);
  const clear = byId("clear-site-data-btn");
  if (clear) clear.disabled = origin === null;
  sayCleared("");
  show(popover(), true);
  syncBoundsNextFrame();
  // The user may have answered a page's question since the copy was last
  // fetched: the host stored that answer.
  refreshState().then(() => {
    if (isSitePopoverOpen() && activeOrigin() === origin) showDecisions(origin);
  });
}

// The connection line says what the security icon shows, as the icon changes
// under the open popover (the engine's error page arriving, a flagged
// certificate).
export function syncSitePopoverConnection() {
  if (isSitePopoverOpen()) setText(byId("site-popover-status"), connectionText(getActiveTab()));
}

export function closeSitePopover() {
  show(popover(), false);
  syncBoundsNextFrame();
}

export function toggleSitePopover() {
  if (isSitePopoverOpen()) closeSitePopover();
  else openSitePopover();
}

// The selects then show what the host stored, which the state it answers
// holds; a decision it did not store is taken back.
async function choosePermission(select) {
  const origin = activeOrigin();
  if (!origin) return;
  try {
    applyBrowserState(await invoke("set_site_permission", { origin, kind: select.dataset.permKind, decision: select.value }));
  } catch {
    // The chrome's copy still holds what is stored.
  }
  if (isSitePopoverOpen() && activeOrigin() === origin) showDecisions(origin);
}

// The line beside the button that says what it did; empty hides it.
function sayCleared(text) {
  const line = byId("site-popover-cleared");
  setText(line, text);
  show(line, text !== "");
}

// The popover stays open to say it is done: the message line under a page is
// out of sight.
async function clearSiteData() {
  const origin = activeOrigin();
  if (!origin) return;
  const button = byId("clear-site-data-btn");
  if (button) button.disabled = true;
  await invokeQuietly("clear_site_data", { origin });
  if (button) button.disabled = false;
  const text = `Cleared site data for ${origin}`;
  if (isSitePopoverOpen() && activeOrigin() === origin) sayCleared(text);
  setStatus(text);
}

export function wireSitePopover() {
  byId("security-btn")?.addEventListener("click", () => toggleSitePopover());
  for (const select of selects()) {
    select.addEventListener("change", () => choosePermission(select));
  }
  byId("clear-site-data-btn")?.addEventListener("click", () => clearSiteData());
}
