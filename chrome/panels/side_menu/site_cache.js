// The side menu's site-cache section: the active site's cache buttons and
// the list of cached sites.
import { invoke } from "../../host.js";
import { state, getActiveTab } from "../../state.js";
import { byId, show, el, setText, replaceChildrenFrom } from "../../page/dom.js";
import { setStatus } from "../../page/status.js";
import { applyBrowserState } from "../../events/refresh.js";
import { cacheDomainOf, summaryLine, cachedDetail, saveButton } from "./site_rules.js";

// The domains a caching run is under way for, whichever tab started it.
const runningDomains = new Set();
// Those of them the user removed meanwhile: the run's answer is older than
// the removal, which stands.
const removedWhileRunning = new Set();

function noteRemoval(domain) {
  if (runningDomains.has(domain)) removedWhileRunning.add(domain);
}

const cachedDomains = () => {
  const list = state.browserState?.cached_css_domains;
  return Array.isArray(list) ? list.filter((d) => typeof d === "string") : [];
};
const summaryOf = (domain) => {
  const sites = state.browserState?.cached_sites;
  const summary = sites && typeof sites === "object" ? sites[domain] : null;
  return summary && typeof summary === "object" ? summary : null;
};

function sectionStatus(text, isError) {
  const line = byId("css-cache-status");
  if (!line) return;
  line.textContent = text;
  line.classList.toggle("text-error", Boolean(isError));
  show(line, true);
}

async function removeDomain(domain) {
  try {
    applyBrowserState(await invoke("remove_cached_css", { domain }));
    noteRemoval(domain);
  } catch {
    // A failed removal leaves the list as it was.
  }
  renderCssCache();
}

function cacheRow(domain) {
  const row = el("div", "flex items-start gap-2 rounded-field bg-base-200 px-2 py-1");
  const text = el("div", "flex-1 min-w-0");
  text.append(el("div", "font-mono truncate", domain));
  const summary = summaryOf(domain);
  if (summary) text.append(el("div", "opacity-70", summaryLine(summary)));
  const remove = el("button", "btn btn-ghost btn-xs btn-square", "×");
  remove.type = "button";
  remove.title = `Remove cached site data for ${domain}`;
  remove.addEventListener("click", () => removeDomain(domain));
  row.append(text, remove);
  return row;
}

export function renderCssCache() {
  const domain = cacheDomainOf(getActiveTab());
  const domains = cachedDomains();
  const cached = domain !== null && domains.includes(domain);
  setText(byId("css-cache-domain"), domain ?? "No active page");
  const save = byId("css-cache-save-btn");
  if (save) {
    const button = saveButton(domain, domains, runningDomains);
    if (save.disabled !== button.disabled) save.disabled = button.disabled;
    setText(save, button.text);
  }
  show(byId("css-cache-remove-btn"), cached);
  replaceChildrenFrom(byId("css-cache-list"), domains.map((d) => [d, summaryOf(d)]), () => domains.map(cacheRow));
}

export async function cacheActiveSite() {
  const tab = getActiveTab();
  const address = tab?.url;
  if (!address) return;
  const running = cacheDomainOf(tab);
  // The button is disabled meanwhile; a shortcut does nothing either.
  if (running !== null && runningDomains.has(running)) return;
  if (running !== null) runningDomains.add(running);
  const save = byId("css-cache-save-btn");
  if (save) {
    save.disabled = true;
    save.textContent = "Caching…";
  }
  const line = byId("css-cache-status");
  show(line, false);
  line?.classList.remove("text-error");
  try {
    const domain = new URL(address).hostname.toLowerCase();
    const answer = await invoke("cache_page_css", { url: address });
    if (!removedWhileRunning.has(running)) {
      applyBrowserState(answer);
      const detail = cachedDetail(summaryOf(domain), domain);
      setStatus(`Cached ${detail} for ${domain}`);
      sectionStatus(`Cached ${detail}`, false);
    }
  } catch (error) {
    // A run the user stopped by removing the site is no failure to report.
    if (!removedWhileRunning.has(running)) {
      const message = String(error?.message ?? error);
      setStatus(`CSS cache failed: ${message}`);
      sectionStatus(`Failed: ${message}`, true);
    }
  } finally {
    runningDomains.delete(running);
    removedWhileRunning.delete(running);
  }
  renderCssCache();
}

export async function removeActiveSiteCache() {
  try {
    const tab = getActiveTab();
    const domain = new URL(tab?.url).hostname;
    applyBrowserState(await invoke("remove_cached_css", { domain }));
    noteRemoval(cacheDomainOf(tab));
    setStatus(`Removed cached CSS for ${domain}`);
    sectionStatus(`Removed cache for ${domain}`, false);
  } catch {
    // Nothing is said when the address does not parse or the host refuses.
  }
  renderCssCache();
}

export function wireSiteCache() {
  byId("css-cache-save-btn")?.addEventListener("click", () => cacheActiveSite());
  byId("css-cache-remove-btn")?.addEventListener("click", () => removeActiveSiteCache());
}
