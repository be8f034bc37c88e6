// Zoom steps. Sums are kept as added (1.0 + 0.1 + 0.1 is 1.2000000000000002);
// the host clamps the factor and answers the value it applied.
import { zoomOf } from "../address_bar/header_state.js";

export const ZOOM_STEP = 0.1;
export const ZOOM_RESET = 1.0;

export const zoomIn = (tab) => zoomOf(tab) + ZOOM_STEP;
export const zoomOut = (tab) => zoomOf(tab) - ZOOM_STEP;
