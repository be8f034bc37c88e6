// Hooks the address bar and the header up and offers them to the other parts.
import { provide } from "../hooks.js";
import { wireEngineSelect } from "./engine_select.js";
import { wireAddressField, closeOmniboxSuggestions } from "./omnibox.js";
import { navigate, wireHomeButton } from "./navigate.js";
import {
  wireHeaderButtons, syncHeader, setAddressText, userInAddressField, syncClearButton, syncBookmarkStar,
  syncSecurityIcon, syncReloadButton, syncZoomBadge, syncShieldUi,
} from "./header.js";

export function provideAddressBar() {
  provide({
    navigate, syncHeader, setAddressText, userInAddressField, syncClearButton, syncBookmarkStar,
    syncSecurityIcon, syncReloadButton, syncZoomBadge, syncShieldUi, closeOmniboxSuggestions,
  });
}

// The header's buttons (start-up step 5).
export function wireAddressBarButtons() {
  wireHeaderButtons();
}

// The address field, its form and the Home button (start-up step 9).
export function wireAddressBarInput() {
  wireAddressField();
  wireHomeButton();
}

export { wireEngineSelect };
