// The site popover under the toolbar: the active site's origin, its
// connection and its stored permission decisions.
import { invoke } from "../../host.js";
import { state, getActiveTab } from "../../state.js";
import { byId, show, isShown, setText } from "../../page/dom.js";
import { setStatus } from "../../page/status.js";
import { syncBoundsNextFrame } from "../../events/layout.js";
import { applyBrowserState, refreshState } from "../../events/refresh.js";
import { connectionText } from "../../address_bar/header_state.js";
import { popoverSiteOf, popoverStillDescribes, storedDecision } from "./site_rules.js";

const popover = () => byId("site-popover");
const selects = () => [...(popover()?.querySelectorAll("select[data-perm-kind]") ?? [])];

// The site the open popover names, of the tab it was opened over; null while
// it is closed.
let shownSite = null;

export const isSitePopoverOpen = () => isShown(popover());

const describesActiveTab = () => isSitePopoverOpen() && popoverStillDescribes(shownSite, getActiveTab());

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
  const site = popoverSiteOf(tab);
  shownSite = site;
  const { origin } = site;
  const label = byId("site-popover-origin");
  if (label) label.textContent = origin ?? "Orvi Browser Home";
  setText(byId("site-popover-status"), connectionText(tab));
  showDecisions(origin);
  const clear = byId("clear-site-data-btn");
  if (clear) clear.disabled = origin === null;
  sayOutcome("", false);
  show(popover(), true);
  syncBoundsNextFrame();
  // The user may have answered a page's question since the copy was last
  // fetched: the host stored that answer.
  refreshState().then(() => {
    if (shownSite === site && describesActiveTab()) showDecisions(origin);
  });
}

export function closeSitePopover() {
  shownSite = null;
  show(popover(), false);
  syncBoundsNextFrame();
}

// The popover follows the active tab as the security icon does. Its
// connection line changes with the icon (the engine's error page arriving, a
// flagged certificate). Once the tab or its origin changes under it (a page
// that sends itself elsewhere, a redirect, another tab), it closes, as a
// browser's page-info bubble does: the site it named is no longer in view,
// and its controls must not act on one it did not name.
export function syncSitePopover() {
  if (!isSitePopoverOpen()) return;
  if (popoverStillDescribes(shownSite, getActiveTab())) setText(byId("site-popover-status"), connectionText(getActiveTab()));
  else closeSitePopover();
}

export function toggleSitePopover() {
  if (isSitePopoverOpen()) closeSitePopover();
  else openSitePopover();
}

// The site a control of the popover acts on: the one it names, while that is
// still the active tab's; otherwise none, and the popover closes.
function siteToActOn() {
  if (describesActiveTab()) return shownSite;
  if (isSitePopoverOpen()) closeSitePopover();
  return null;
}

// The selects then show what the host stored, which the state it answers
// holds; a decision it did not store is taken back.
async function choosePermission(select) {
  const site = siteToActOn();
  if (!site?.origin) return;
  try {
    applyBrowserState(
      await invoke("set_site_permission", { origin: site.origin, kind: select.dataset.permKind, decision: select.value }),
    );
  } catch {
    // The chrome's copy still holds what is stored.
  }
  if (shownSite === site && describesActiveTab()) showDecisions(site.origin);
}

// The line beside the button that says what it did; empty hides it.
function sayOutcome(text, failed) {
  const line = byId("site-popover-cleared");
  setText(line, text);
  line?.classList.toggle("text-success", !failed);
  line?.classList.toggle("text-error", failed);
  show(line, text !== "");
}

// The popover stays open to say how it went: the message line under a page
// is out of sight.
async function clearSiteData() {
  const site = siteToActOn();
  if (!site?.origin) return;
  const { origin } = site;
  const button = byId("clear-site-data-btn");
  if (button) button.disabled = true;
  let text = `Cleared site data for ${origin}`;
  let failed = false;
  try {
    await invoke("clear_site_data", { origin });
  } catch (error) {
    text = `Clearing site data for ${origin} failed: ${String(error?.message ?? error)}`;
    failed = true;
  }
  // Opened again meanwhile, perhaps over a page without a site.
  if (button) button.disabled = !shownSite?.origin;
  if (shownSite === site && describesActiveTab()) sayOutcome(text, failed);
  setStatus(text);
}

export function wireSitePopover() {
  byId("security-btn")?.addEventListener("click", () => toggleSitePopover());
  for (const select of selects()) {
    select.addEventListener("change", () => choosePermission(select));
  }
  byId("clear-site-data-btn")?.addEventListener("click", () => clearSiteData());
}
