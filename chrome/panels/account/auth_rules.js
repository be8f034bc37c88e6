// The account display and the QR sign-in's poll outcomes, free of the page.

export const POLL_INTERVAL_MS = 1500;

// The name a session is shown with, or null when it does not count as
// signed in (no non-empty user name).
export function signedInName(session) {
  const user = session && typeof session === "object" ? session.user : null;
  const username = user && typeof user.username === "string" ? user.username : "";
  if (!username) return null;
  return typeof user.display_name === "string" && user.display_name ? user.display_name : username;
}

export function accountButton(session, serviceHost) {
  const name = signedInName(session);
  if (name === null) return { label: "Sign in", title: "Sign in with Nimbrel", signedIn: false };
  return { label: name, title: `Signed in as ${name} (${serviceHost})`, signedIn: true };
}

// The login address handed to the system browser.
export function browserAuthUrl(loginUrl) {
  const base = typeof loginUrl === "string" ? loginUrl : "";
  return `${base}${base.includes("?") ? "&" : "?"}browser_auth=1`;
}

// What one poll answer means: {kind: "signed-in", session}, {kind: "ended",
// message} for an expired or rejected session, or {kind: "wait"}.
export function pollOutcome(answer) {
  const status = answer && typeof answer === "object" ? answer.status : undefined;
  if (status === "authenticated" && answer.session && typeof answer.session === "object") {
    return { kind: "signed-in", session: answer.session };
  }
  if (status === "expired" || status === "rejected") {
    const error = typeof answer.error === "string" && answer.error ? answer.error : null;
    return { kind: "ended", message: error || `Session ${status}. Close and try again.` };
  }
  return { kind: "wait" };
}

// Polls every POLL_INTERVAL_MS from the start, not from the last answer, until
// `stop` or a deciding outcome. A poll still under way when the flow is
// stopped is answered as usual, but once one poll has decided, the answers of
// the others are dropped, so that a sign-in is never carried out twice. `clock` has setInterval/clearInterval;
// `poll()` answers a promise of the poll answer; `isLive()` says whether the
// flow still wants answers; `on` gets {kind, ...} for each settled poll, or
// {kind: "error", error} for a failed one.
export function startPolling({ clock, poll, isLive, on }) {
  let timer = null;
  let decided = false;
  const stop = () => {
    if (timer !== null) clock.clearInterval(timer);
    timer = null;
  };
  timer = clock.setInterval(() => {
    if (!isLive()) {
      stop();
      return;
    }
    Promise.resolve()
      .then(poll)
      .then(
        (answer) => {
          if (decided) return;
          const outcome = pollOutcome(answer);
          if (outcome.kind !== "wait") {
            decided = true;
            stop();
          }
          on(outcome);
        },
        (error) => {
          if (!decided) on({ kind: "error", error: String(error?.message ?? error) });
        },
      );
  }, POLL_INTERVAL_MS);
  return { stop, get running() { return timer !== null; } };
}
