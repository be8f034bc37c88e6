// Calls between the chrome's parts that live in other modules: the module
// that owns a behaviour installs it here when the entry wires it, and every
// caller goes through the table. Until installed, each does nothing, so a
// part can be left out without breaking the others.
const noop = () => {};
const resolved = async () => {};

export const hooks = {
  // Address bar: opens typed text or an address in the active tab.
  navigate: resolved,
  // Address bar: brings the header up to date for the active tab (address
  // text, clear button, star, zoom badge, reload button, security icon,
  // shield).
  syncHeader: noop,
  setAddressText: noop,
  userInAddressField: () => false,
  syncClearButton: noop,
  syncBookmarkStar: noop,
  syncSecurityIcon: noop,
  syncReloadButton: noop,
  syncZoomBadge: noop,
  syncShieldUi: noop,
  closeOmniboxSuggestions: noop,
  // Themes: applies a theme name / a background record.
  applyTheme: noop,
  applyBackground: noop,
  // Panels that come later: highlights badge, site-cache panel, bookmarks,
  // user-agent badge, library, account display, QR sign-in.
  updateHighlightsBadge: noop,
  renderSiteCachePanel: noop,
  renderBookmarks: noop,
  renderRecentHistory: noop,
  updateUserAgentBadge: noop,
  renderLibraryIfOpen: noop,
  setBookmarksBarVisible: noop,
  renderAuthState: noop,
  startAuthFlow: noop,
  isSignInOpen: () => false,
  closeSitePopover: noop,
  isSitePopoverOpen: () => false,
  syncSitePopover: noop,
  // Panel actions that shortcuts and menu items start.
  openLibrary: resolved,
  openUserAgentDialog: resolved,
  cacheSite: resolved,
  removeSiteCache: resolved,
};

// Installs the functions of `part` over the defaults.
export function provide(part) {
  for (const [name, fn] of Object.entries(part)) {
    if (!(name in hooks)) throw new Error(`unknown hook ${name}`);
    hooks[name] = fn;
  }
}
