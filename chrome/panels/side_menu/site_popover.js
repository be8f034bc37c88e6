// The site popover under the toolbar: the active site's origin, its
// connection and its stored permission decisions.
import { invoke, invokeQuietly } from "../../host.js";
import { state, getActiveTab } from "../../state.js";
import { byId, show, isShown } from "../../page/dom.js";
import { setStatus } from "../../page/status.js";
import { syncBoundsNextFrame } from "../../events/layout.js";
import { applyBrowserState, refreshState } from "../../events/refresh.js";
import { originOf, connectionText, storedDecision } from "./site_rules.js";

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
  const status = byId("site-popover-status");
  if (status) status.textContent = connectionText(tab);
  showDecisions(origin);
  const clear = byId("clear-site-data-btn");
  if (clear) clear.disabled = origin === null;
  show(popover(), true);
  syncBoundsNextFrame();
  // The user may have answered a page's question since the copy was last
  // fetched: the host stored that answer.
  refreshState().then(() => {
    if (isSitePopoverOpen() && activeOrigin() === origin) showDecisions(origin);
  });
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

async function clearSiteData() {
  const origin = activeOrigin();
  if (!origin) return;
  await invokeQuietly("clear_site_data", { origin });
  closeSitePopover();
  setStatus(`Cleared site data for ${origin}`);
}

export function wireSitePopover() {
  byId("security-btn")?.addEventListener("click", () => toggleSitePopover());
  for (const select of selects()) {
    select.addEventListener("change", () => choosePermission(select));
  }
  byId("clear-site-data-btn")?.addEventListener("click", () => clearSiteData());
}
