// The default search engine: read when the script loads, chosen on the
// new-tab page, kept in the page's local storage only.
import { byId } from "../page/dom.js";
import { ENGINE_OPTIONS, readDefaultEngine, storeDefaultEngine } from "./search_engines.js";

const storage = () => {
  try {
    return globalThis.localStorage;
  } catch {
    return undefined;
  }
};

let defaultSearchEngine = readDefaultEngine(storage());

export const getDefaultSearchEngine = () => defaultSearchEngine;

export function wireEngineSelect() {
  const select = byId("search-engine-select");
  if (!select) return;
  select.replaceChildren(...ENGINE_OPTIONS.map(([key, label]) => new Option(label, key)));
  // A stored key the table does not have selects no option.
  select.value = defaultSearchEngine;
  select.addEventListener("change", () => {
    defaultSearchEngine = select.value;
    storeDefaultEngine(storage(), defaultSearchEngine);
  });
}
