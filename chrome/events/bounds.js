// The layout report's values from what the page measures.
export const FALLBACK_TOOLBAR_HEIGHT = 84;
export const FALLBACK_SIDE_MENU_WIDTH = 288;

export function boundsOf(toolbarHeight, sideMenuShown, sideMenuWidth) {
  return {
    toolbarHeight: toolbarHeight || FALLBACK_TOOLBAR_HEIGHT,
    sideMenuWidth: sideMenuShown ? sideMenuWidth || FALLBACK_SIDE_MENU_WIDTH : 0,
  };
}
