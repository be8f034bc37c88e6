// The chrome reaches the host only through the page API's invoke and
// event-listen functions, taken once at load.
const { invoke } = window.__ORVI__.core;
const { listen } = window.__ORVI__.event;
