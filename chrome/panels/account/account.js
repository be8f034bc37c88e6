// The account button, the QR and PIN sign-in dialog, sign-out, and the
// account's theme and background taken over once signed in.
import { invoke, invokeQuietly } from "../../host.js";
import { hooks } from "../../hooks.js";
import { CLOUD_HOST, CLOUD_BASE_URL } from "../../config.js";
import { state } from "../../state.js";
import { byId, show, el } from "../../page/dom.js";
import { setStatus } from "../../page/status.js";
import { hideTabView, showTabView } from "../../events/layout.js";
import { takeKeyboardForDialog, giveKeyboardBack } from "../../page/dialog_focus.js";
import { accountButton, browserAuthUrl, signedInName, startPolling } from "./auth_rules.js";
import { showQrImage } from "./qr_image.js";

const dialog = () => byId("auth-modal");
const dialogStatus = (text) => {
  const line = byId("auth-modal-status");
  if (line) line.textContent = text;
};
const browserButton = () => byId("auth-browser-btn");

let poller = null;

export function isSignedIn() {
  return signedInName(state.currentAuthSession) !== null;
}

export function renderAuthState(session) {
  state.currentAuthSession = signedInName(session) !== null ? session : null;
  const theme = session && typeof session === "object" ? session.theme : null;
  if (typeof theme === "string" && theme) {
    hooks.applyTheme(theme);
    invokeQuietly("set_theme", { theme });
  }
  const look = accountButton(session, CLOUD_HOST);
  const label = byId("auth-btn-label");
  if (label) label.textContent = look.label;
  const button = byId("auth-btn");
  if (button) button.title = look.title;
  show(byId("auth-logout-btn"), look.signedIn);
  hooks.updateHighlightsBadge();
  invokeQuietly("sync_active_highlights");
}

export function syncServerThemeAndBg() {
  invoke("sync_server_theme").then(
    (theme) => {
      if (typeof theme !== "string" || !theme) return;
      hooks.applyTheme(theme);
      invokeQuietly("set_theme", { theme });
    },
    () => {},
  );
  invoke("sync_server_background").then(
    (background) => {
      if (!background || typeof background !== "object") return;
      hooks.applyBackground(background);
      invokeQuietly("set_background", { background });
    },
    () => {},
  );
}

export function stopPolling() {
  poller?.stop();
  poller = null;
  state.pollTimer = null;
}

function showQrMessage(text, isError) {
  const box = byId("auth-qr-container");
  if (!box) return;
  box.replaceChildren(el("span", isError ? "text-error text-sm" : "loading loading-spinner", text));
}

function onSignedIn(session) {
  stopPolling();
  renderAuthState(session);
  syncServerThemeAndBg();
  dialog()?.close();
  const username = session?.user?.username ?? "";
  setStatus(`Signed in as ${username} via ${CLOUD_HOST}`);
  invokeQuietly("show_notification", { title: "Orvi Browser", body: `Signed in as ${username}` });
}

function onPollOutcome(outcome) {
  if (outcome.kind === "signed-in") onSignedIn(outcome.session);
  else if (outcome.kind === "ended") {
    stopPolling();
    if (browserButton()) browserButton().disabled = true;
    dialogStatus(outcome.message);
  } else if (outcome.kind === "error") dialogStatus(`Polling error: ${outcome.error}`);
}

// Set from the start of a sign-in until its dialog is shown: the tab's view
// is hidden first, which takes a call to the host.
let opening = false;

export function isSignInOpen() {
  return opening || Boolean(dialog()?.open);
}

export async function startAuthFlow() {
  stopPolling();
  state.activeAuthSession = null;
  const pin = byId("auth-pin");
  if (pin) pin.textContent = "----";
  if (browserButton()) browserButton().disabled = true;
  dialogStatus(`Connecting to ${CLOUD_HOST}…`);
  showQrMessage("");
  opening = true;
  try {
    await takeKeyboardForDialog();
    await hideTabView();
    if (!dialog()?.open) dialog()?.showModal();
  } finally {
    opening = false;
  }
  let session;
  try {
    session = await invoke("start_qr_auth");
  } catch (error) {
    showQrMessage("Connection failed", true);
    dialogStatus(String(error?.message ?? error));
    return;
  }
  state.activeAuthSession = session;
  if (pin) pin.textContent = typeof session?.code === "string" && session.code ? session.code : "----";
  showQrImage(byId("auth-qr-container"), session?.qr_svg);
  if (browserButton()) browserButton().disabled = false;
  dialogStatus("Waiting for confirmation…");
  poller = startPolling({
    clock: window,
    poll: () => invoke("poll_qr_auth", { token: session?.token ?? "" }),
    isLive: () => state.activeAuthSession === session && Boolean(dialog()?.open),
    on: onPollOutcome,
  });
  state.pollTimer = poller;
}

async function openInSystemBrowser() {
  const session = state.activeAuthSession;
  if (!session) return;
  try {
    await invoke("open_auth_in_browser", { url: browserAuthUrl(session.login_url) });
    dialogStatus("Browser opened. Confirm login to continue…");
  } catch (error) {
    dialogStatus(String(error?.message ?? error));
  }
}

async function onAccountButton() {
  let session;
  try {
    session = await invoke("get_auth_session");
  } catch {
    return;
  }
  if (signedInName(session) !== null) hooks.navigate(CLOUD_BASE_URL);
  else startAuthFlow();
}

async function signOut() {
  try {
    await invoke("logout_auth");
  } catch {
    return;
  }
  renderAuthState(null);
  setStatus(`Signed out of ${CLOUD_HOST}`);
}

export function wireAccount() {
  const host = byId("auth-service-host");
  if (host) host.textContent = CLOUD_HOST;
  byId("auth-btn")?.addEventListener("click", () => onAccountButton());
  byId("auth-logout-btn")?.addEventListener("click", () => signOut());
  browserButton()?.addEventListener("click", () => openInSystemBrowser());
  byId("auth-direct-btn")?.addEventListener("click", () => {
    stopPolling();
    dialog()?.close();
    hooks.navigate(`${CLOUD_BASE_URL}/login`);
  });
  dialog()?.addEventListener("close", () => {
    stopPolling();
    showTabView();
    giveKeyboardBack();
  });
}
