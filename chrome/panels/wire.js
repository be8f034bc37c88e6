// Hooks the panels up to their elements and installs the functions other
// parts of the chrome call.
import { provide } from "../hooks.js";
import { wireSiteCache, renderCssCache, cacheActiveSite, removeActiveSiteCache } from "./side_menu/site_cache.js";
import { wireUserAgent, syncUaBadge, openUserAgentDialog } from "./side_menu/user_agent.js";
import { wireSitePopover, closeSitePopover, isSitePopoverOpen, syncSitePopover } from "./side_menu/site_popover.js";
import { wireLibrary, openLibrary, renderLibraryIfOpen } from "./library/library.js";
import { wireClearData } from "./library/clear_data.js";
import { wireNewTabPage, renderBookmarks, renderHistory, setBookmarksBarVisible } from "./library/bookmarks.js";
import { wireAccount, renderAuthState, startAuthFlow, isSignInOpen } from "./account/account.js";
import { wireHighlights, updateHighlightsBadge } from "./highlights/highlights.js";

// Installed before the first host call, so that the start-up's account check
// and first state refresh already draw into the panels.
export function providePanels() {
  provide({
    renderSiteCachePanel: () => renderCssCache(),
    updateUserAgentBadge: () => syncUaBadge(),
    closeSitePopover,
    isSitePopoverOpen,
    syncSitePopover,
    renderBookmarks: () => renderBookmarks(),
    renderRecentHistory: () => renderHistory(),
    setBookmarksBarVisible,
    renderLibraryIfOpen,
    openLibrary,
    renderAuthState,
    startAuthFlow,
    isSignInOpen,
    updateHighlightsBadge,
    openUserAgentDialog,
    cacheSite: cacheActiveSite,
    removeSiteCache: removeActiveSiteCache,
  });
}

export function wirePanels() {
  wireSiteCache();
  wireUserAgent();
  wireSitePopover();
  wireLibrary();
  wireNewTabPage();
  wireClearData();
  wireAccount();
  wireHighlights();
}
