// The highlights button with its badge, the highlights dialog and the two
// highlight events of the host.
import { invoke, invokeQuietly, listen } from "../../host.js";
import { hooks } from "../../hooks.js";
import { state, getActiveTab, findTab } from "../../state.js";
import { byId, show, el } from "../../page/dom.js";
import { setStatus } from "../../page/status.js";
import { applyBrowserState, refreshState } from "../../events/refresh.js";
import { syncWebviewVisibility } from "../../events/layout.js";
import { takeKeyboardForDialog, giveKeyboardBack } from "../../page/dialog_focus.js";
import { createNewTab } from "../../tabs/actions.js";
import { CLOUD_BASE_URL } from "../../config.js";
import { highlightsOf } from "../library/library_rules.js";
import { showRows } from "../kept_rows.js";
import { reloadShownHighlights } from "../library/library.js";
import { isSignedIn, renderAuthState, startAuthFlow } from "../account/account.js";
import { signedInName } from "../account/auth_rules.js";
import {
  ORVI_HIGHLIGHT_COLORS,
  SUMMARY_STYLES,
  swatchOf,
  cardQuote,
  subtitleText,
  permitted,
  pageHighlightsAddress,
  badgeCount,
  summaryText,
} from "./highlight_rules.js";

const dialog = () => byId("highlights-modal");
const errorText = (error) => String(error?.message ?? error);
const setText = (id, text) => {
  const node = byId(id);
  if (node) node.textContent = text;
};
const statusLine = (text) => setText("hl-status-msg", text);

export function setHighlightsBadgeCount(count) {
  const badge = byId("highlights-badge");
  if (!badge) return;
  badge.textContent = count > 0 ? String(count) : "";
  show(badge, count > 0);
}

// The count is the one the host last told for the tab's page
// (`browser-highlight-count`): it learns it from the page's own look-up and
// from the highlights saved and deleted there, so the badge asks the cloud
// service nothing itself.
export function updateHighlightsBadge() {
  setHighlightsBadgeCount(badgeCount(getActiveTab(), isSignedIn()));
}

function onHighlightCount({ tabId, count }) {
  const tab = findTab(tabId);
  if (!tab || typeof count !== "number") return;
  tab.highlightCount = count;
  if (tab.id === state.activeTabId) updateHighlightsBadge();
}

export function renderHighlightColorPicker(selected) {
  const picker = byId("hl-color-picker");
  if (!picker) return;
  picker.replaceChildren(
    ...ORVI_HIGHLIGHT_COLORS.map((color) => {
      const dot = el("button", "size-6 rounded-full border border-base-300");
      dot.type = "button";
      dot.title = color.label;
      dot.dataset.color = color.id;
      dot.style.backgroundColor = color.swatch;
      if (color.id === selected) dot.classList.add("ring-2", "ring-primary", "ring-offset-1");
      dot.addEventListener("click", () => chooseColor(color));
      return dot;
    }),
  );
}

async function setConfig(change) {
  const args = { enabled: null, defaultColor: null, autoSummarize: null, ...change };
  applyBrowserState(await invoke("set_highlight_config", args));
}

async function chooseColor(color) {
  try {
    await setConfig({ defaultColor: color.id });
  } catch (error) {
    statusLine(errorText(error));
    return;
  }
  renderHighlightColorPicker(color.id);
  statusLine(`Default color: ${color.label}`);
}

// The banner's look in each of its states. The class names stand here whole:
// the style sheet has a rule only for a name that the sources spell out.
const BANNER_CLASSES = {
  warning: "alert alert-warning alert-soft text-sm",
  success: "alert alert-success alert-soft text-sm",
  error: "alert alert-error alert-soft text-sm",
};

function banner(style, text, action) {
  const node = byId("hl-auth-banner");
  if (!node) return;
  node.className = BANNER_CLASSES[style];
  node.replaceChildren(el("span", "", text));
  if (action) node.append(action);
  show(node, true);
}

async function deleteCard(id) {
  try {
    await invoke("delete_highlight", { id: Number(id) });
  } catch (error) {
    statusLine(errorText(error));
    return;
  }
  await loadActivePageHighlights();
  await invokeQuietly("sync_active_highlights");
  statusLine("Highlight deleted.");
}

function card(record) {
  const item = el("div", "flex items-start gap-2");
  const body = el("div", "flex-1 min-w-0");
  const quote = el("button", "w-full rounded-field px-2 py-1 text-left text-sm text-neutral-900", cardQuote(record?.quote_text));
  quote.type = "button";
  quote.title = "Jump to highlight on page";
  quote.style.backgroundColor = swatchOf(record?.color);
  quote.addEventListener("click", () => {
    dialog()?.close();
    invokeQuietly("scroll_to_highlight", { id: Number(record?.id) });
  });
  body.append(quote);
  if (typeof record?.note === "string" && record.note) body.append(el("div", "mt-1 text-xs italic opacity-80", record.note));
  const remove = el("button", "btn btn-ghost btn-xs btn-square", "✕");
  remove.type = "button";
  remove.title = "Delete highlight";
  remove.addEventListener("click", () => deleteCard(record?.id));
  item.append(body, remove);
  return item;
}

export function renderActivePageHighlights(list) {
  setText("hl-page-count", String(list.length));
  setHighlightsBadgeCount(list.length);
  const container = byId("hl-page-list");
  if (!container) return;
  if (list.length === 0) {
    showRows(container, [el("div", "text-sm opacity-60", "No highlights on this page yet. Select text on the page or press Ctrl+Shift+H.")]);
    return;
  }
  showRows(container, list.map(card));
}

export async function loadActivePageHighlights() {
  const address = pageHighlightsAddress(getActiveTab());
  const section = byId("hl-page-section");
  if (address === null) {
    show(section, false);
    return;
  }
  show(section, true);
  try {
    renderActivePageHighlights(highlightsOf(await invoke("list_highlights", { url: address })));
  } catch (error) {
    const container = byId("hl-page-list");
    if (container) showRows(container, [el("div", "text-sm text-error", errorText(error))]);
  }
}

async function lookUpSession() {
  let session = null;
  try {
    session = await invoke("get_auth_session");
  } catch {
    session = null;
  }
  if (session === null || session === undefined) {
    try {
      session = await invoke("sync_webview_auth");
    } catch {
      session = null;
    }
  }
  if (signedInName(session) !== null) renderAuthState(session);
}

export async function refreshHighlightsModal() {
  await refreshState();
  const s = state.browserState ?? {};
  const enabled = byId("hl-enabled-toggle");
  if (enabled) enabled.checked = s.highlight_enabled !== false;
  const autoSum = byId("hl-auto-sum-toggle");
  if (autoSum) autoSum.checked = s.highlight_auto_summarize === true;
  renderHighlightColorPicker(s.highlight_default_color || "yellow");
  statusLine("");
  if (!isSignedIn()) await lookUpSession();
  if (!isSignedIn()) {
    setText("hl-user-subtitle", "Not signed in");
    show(byId("hl-page-section"), false);
    const signIn = el("button", "btn btn-sm btn-primary", "Sign in with Nimbrel");
    signIn.type = "button";
    signIn.addEventListener("click", () => {
      dialog()?.close();
      startAuthFlow();
    });
    banner("warning", "Sign in to Nimbrel to sync highlights and AI summaries.", signIn);
    return;
  }
  const sessionName = state.currentAuthSession?.user?.username || null;
  let status;
  try {
    status = await invoke("highlights_status");
  } catch (error) {
    setText("hl-user-subtitle", sessionName || "Signed in");
    banner("error", errorText(error));
    show(byId("hl-page-section"), false);
    return;
  }
  setText("hl-user-subtitle", subtitleText(status, sessionName));
  if (!permitted(status)) {
    show(byId("hl-page-section"), false);
    banner("error", "No group permission for OrviHighlights. An administrator must enable highlights for your group in /admin#apps.");
    return;
  }
  banner("success", "Connected to OrviCloud & group permission active.");
  await loadActivePageHighlights();
}

export async function openHighlightsModal() {
  await takeKeyboardForDialog();
  if (!dialog()?.open) dialog()?.showModal();
  syncWebviewVisibility();
  await refreshHighlightsModal();
}

async function summarize() {
  const tab = getActiveTab();
  const address = tab?.url;
  // A private tab may have become the active one while the dialog was open.
  if (!address || tab.isPrivate) return;
  const button = byId("hl-summarize-btn");
  if (button) button.disabled = true;
  statusLine("Generating summary…");
  try {
    const answer = await invoke("summarize_page_highlights", {
      url: address,
      style: byId("hl-sum-style")?.value || "concise",
      language: "en",
    });
    const text = summaryText(answer);
    if (text === null) statusLine("No summary returned.");
    else {
      const box = byId("hl-summary-box");
      if (box) box.textContent = text;
      show(box, true);
      statusLine("Summary saved in OrviCloud.");
    }
  } catch (error) {
    statusLine(errorText(error));
  }
  if (button) button.disabled = false;
}

async function toggleSetting(change, message) {
  try {
    await setConfig(change);
  } catch (error) {
    statusLine(errorText(error));
    return;
  }
  if (message) statusLine(message);
}

async function onSelection(payload) {
  const text = typeof payload.text === "string" ? payload.text.trim() : "";
  if (!text) return;
  const tab = getActiveTab();
  const url = (typeof payload.url === "string" && payload.url) || tab?.url || "";
  const title = (typeof payload.title === "string" && payload.title) || tab?.title || url;
  try {
    await invoke("create_highlight", { url, title, text });
  } catch {
    return;
  }
  setStatus("Saved highlight");
  reloadShownHighlights();
}

export function wireHighlights() {
  byId("hl-sum-style")?.replaceChildren(...SUMMARY_STYLES.map((s) => new Option(s.label, s.value)));
  byId("highlights-btn")?.addEventListener("click", () => openHighlightsModal());
  byId("hl-open-cloud-btn")?.addEventListener("click", () => {
    dialog()?.close();
    createNewTab(false, `${CLOUD_BASE_URL}/highlights`);
  });
  byId("hl-summarize-btn")?.addEventListener("click", () => summarize());
  byId("hl-enabled-toggle")?.addEventListener("change", (event) => {
    const on = event.target.checked;
    toggleSetting({ enabled: on }, on ? "Floating highlighter enabled." : "Floating highlighter disabled.");
  });
  byId("hl-auto-sum-toggle")?.addEventListener("change", (event) => toggleSetting({ autoSummarize: event.target.checked }, null));
  dialog()?.addEventListener("close", () => {
    syncWebviewVisibility();
    giveKeyboardBack();
  });
  // The page that changed a highlight has its own reply, and the host tells
  // its new count; only lists on show are asked for again.
  listen("highlights-updated", () => {
    reloadShownHighlights();
    if (dialog()?.open) loadActivePageHighlights();
  });
  listen("browser-highlight-count", (payload) => onHighlightCount(payload ?? {}));
  listen("browser-highlight-selection", (payload) => onSelection(payload));
}
