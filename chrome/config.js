// The cloud service's address, the one the host was built against (or, in the
// tests, pointed at): the host hands it to the page with its page API, before
// the page's own scripts run. `CLOUD_HOST` is its host name, by which the chrome
// names the service; `CLOUD_SITE` is the host name with the port the address
// names, if any, by which it recognises the service's pages.
export function cloudAddressFrom(given) {
  try {
    const url = new URL(given);
    return { baseUrl: String(given).replace(/\/+$/, ""), host: url.hostname, site: url.host };
  } catch {
    return { baseUrl: "", host: "", site: "" };
  }
}

const cloud = cloudAddressFrom(globalThis.__ORVI__?.config?.cloudBaseUrl);
export const CLOUD_BASE_URL = cloud.baseUrl;
export const CLOUD_HOST = cloud.host;
export const CLOUD_SITE = cloud.site;
