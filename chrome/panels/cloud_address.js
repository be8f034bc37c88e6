// The cloud service's addresses as the chrome opens them. The service host is
// the one the host is built against.
import { CLOUD_HOST } from "../config.js";

export const CLOUD_BASE_URL = `https://${CLOUD_HOST}`;
