// The cloud service's host name: the chrome recognises the service's pages by
// it. Kept equal to the host's compiled-in cloud base address.
export const CLOUD_HOST = "nimbrel.orvi.app";
