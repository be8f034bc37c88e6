// The site popover under the toolbar: the active site's origin, its
// connection and its stored permission decisions.
import { invoke, invokeQuietly } from "../../host.js";
import { state, getActiveTab } from "../../state.js";
import { byId, show, isShown } from "../../page/dom.js";
import { setStatus } from "../../page/status.js";
import { syncBoundsNextFrame } from "../../events/layout.js";
import { originOf, connectionText, storedDecision } from "./site_rules.js";

const popover = () => byId("site-popover");
const selects = () => [...(popover()?.querySelectorAll("select[data-perm-kind]") ?? [])];
const activeOrigin = () => originOf(getActiveTab()?.url);

export const isSitePopoverOpen = () => isShown(popover());

export function openSitePopover() {
  const tab = getActiveTab();
  const origin = activeOrigin();
  const label = byId("site-popover-origin");
  if (label) label.textContent = origin ?? "Orvi Browser Home";
  const status = byId("site-popover-status");
  if (status) status.textContent = connectionText(tab);
  for (const select of selects()) {
    select.value = origin ? storedDecision(state.browserState?.site_permissions, origin, select.dataset.permKind) : "ask";
    select.disabled = origin === null;
  }
  const clear = byId("clear-site-data-btn");
  if (clear) clear.disabled = origin === null;
  show(popover(), true);
  syncBoundsNextFrame();
}

export function closeSitePopover() {
  show(popover(), false);
  syncBoundsNextFrame();
}

export function toggleSitePopover() {
  if (isSitePopoverOpen()) closeSitePopover();
  else openSitePopover();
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
    select.addEventListener("change", () => {
      const origin = activeOrigin();
      if (!origin) return;
      invoke("set_site_permission", { origin, kind: select.dataset.permKind, decision: select.value }).catch(() => {});
    });
  }
  byId("clear-site-data-btn")?.addEventListener("click", () => clearSiteData());
}
