// The user-agent badge in the side menu and the dialog it opens. A new user
// agent reaches the active tab by recreating its web view.
import { invoke, invokeQuietly } from "../../host.js";
import { hooks } from "../../hooks.js";
import { state, getActiveTab } from "../../state.js";
import { byId, el, setText, show } from "../../page/dom.js";
import { setStatus } from "../../page/status.js";
import { applyBrowserState } from "../../events/refresh.js";
import { hideTabView, showTabView, newTabLists } from "../../events/layout.js";
import { takeKeyboardForDialog, giveKeyboardBack } from "../../page/dialog_focus.js";
import { closeTab } from "../../tabs/actions.js";
import { USER_AGENT_PRESETS, DEFAULT_USER_AGENT, presetText, userAgentBadge } from "./user_agent_presets.js";

export function syncUaBadge(saved = state.browserState?.user_agent) {
  const badge = byId("ua-btn");
  if (!badge) return;
  const look = userAgentBadge(saved);
  setText(badge, look.label);
  if (badge.title !== look.title) badge.title = look.title;
}

const input = () => byId("ua-input");

// The host's reason for refusing an agent, shown in the dialog, which stays
// open with the text for the user to mend.
function showRefusal(text) {
  const line = byId("ua-error");
  setText(line, text);
  show(line, text !== "");
}

export async function openUserAgentDialog() {
  await takeKeyboardForDialog();
  await hideTabView();
  const saved = state.browserState?.user_agent;
  if (input()) input().value = typeof saved === "string" && saved ? saved : DEFAULT_USER_AGENT;
  showRefusal("");
  byId("ua-modal")?.showModal();
}

export async function applyUserAgent(text) {
  let reply;
  try {
    reply = await invoke("set_user_agent", { userAgent: text });
  } catch (error) {
    showRefusal(String(error?.message ?? error));
    return;
  }
  showRefusal("");
  applyBrowserState(reply);
  syncUaBadge(state.browserState?.user_agent);
  byId("ua-modal")?.close();
  const tab = getActiveTab();
  if (tab?.isViewingPage && tab.url) {
    const address = tab.url;
    // The page shows between the old view's closing and the new one's opening.
    newTabLists.flush();
    await invokeQuietly("close_tab", { tabId: tab.id });
    await hooks.navigate(address);
  }
  setStatus("User-Agent updated");
}

function presetButton(preset) {
  const button = el("button", "btn btn-sm", preset.label);
  button.type = "button";
  button.dataset.uaPreset = preset.key;
  button.addEventListener("click", () => {
    if (input()) input().value = presetText(button.dataset.uaPreset);
  });
  return button;
}

export function wireUserAgent() {
  byId("ua-presets")?.replaceChildren(...USER_AGENT_PRESETS.map(presetButton));
  byId("ua-btn")?.addEventListener("click", () => openUserAgentDialog());
  byId("ua-form")?.addEventListener("submit", (event) => {
    event.preventDefault();
    applyUserAgent(input()?.value ?? "");
  });
  byId("ua-reset-btn")?.addEventListener("click", () => {
    if (input()) input().value = DEFAULT_USER_AGENT;
    applyUserAgent("");
  });
  byId("ua-modal")?.addEventListener("close", () => {
    showTabView();
    giveKeyboardBack();
  });
}
