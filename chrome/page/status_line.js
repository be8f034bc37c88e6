// What the chrome's message line says. Pure: the line's module keeps the
// messages and draws the answer.

// A message is { text, at }, `at` counting up with each message. The shared
// message is for everyone (a download, a saved highlight); a tab's failed
// navigation is that tab's own: it is said while the tab is active and still
// shows, without a page, the address that failed, and only when nothing was
// said since. With neither, the line keeps `hint`.
export function statusLineText(activeTab, shared, hint) {
  const own = activeTab?.navigationError;
  const ownApplies = Boolean(own) && !activeTab.isViewingPage && activeTab.url === own.url;
  if (ownApplies && (!shared || own.at > shared.at)) return own.text;
  return shared ? shared.text : hint;
}
