// The page API of the chrome page: window.__ORVI__. Injected at document start
// into the top frame of `ui` only, before the page's own scripts run. The host
// wraps it in a function whose parameter `config` holds what the page is told
// at start (the cloud service's address); it shows as `__ORVI__.config`.
(() => {
  'use strict';
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.orvi;
  if (!channel || window.__ORVI__) return;
  const post = channel.postMessage.bind(channel);

  // The host answers a failure as an Error whose message is the host's text;
  // callers get that text itself.
  const invoke = (cmd, args = {}) =>
    new Promise((resolve) => resolve(post({ cmd, args }))).catch((failure) => {
      throw failure instanceof Error ? failure.message : failure;
    });

  // event name -> Map(listener id -> handler), in registration order.
  const listeners = new Map();

  const listen = async (event, handler) => {
    const id = await invoke('plugin:event|listen', { event });
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, handler);
    return () => {
      const handlers = listeners.get(event);
      if (handlers) {
        handlers.delete(id);
        if (handlers.size === 0) listeners.delete(event);
      }
      return invoke('plugin:event|unlisten', { event, eventId: id });
    };
  };

  const deliver = (event, payload) => {
    const handlers = listeners.get(event);
    if (!handlers) return;
    for (const [id, handler] of [...handlers]) {
      try {
        handler({ event, id, payload });
      } catch (failure) {
        // One failing listener must not keep the event from the others.
        if (typeof reportError === 'function') reportError(failure);
        else console.error(failure);
      }
    }
  };

  const notificationOptions = (options) =>
    typeof options === 'string' ? { title: options } : { title: options.title, body: options.body };

  const api = {
    config: Object.freeze({ ...config }),
    core: Object.freeze({ invoke }),
    event: Object.freeze({
      listen,
      emit: (event, payload) => invoke('plugin:event|emit', { event, payload }),
      emitTo: (target, event, payload) => invoke('plugin:event|emit_to', { target, event, payload }),
    }),
    notification: Object.freeze({
      isPermissionGranted: () => invoke('plugin:notification|is_permission_granted'),
      requestPermission: () => invoke('plugin:notification|request_permission'),
      sendNotification: (options) =>
        invoke('plugin:notification|notify', { options: notificationOptions(options) }),
    }),
    opener: Object.freeze({
      openUrl: (url) => invoke('plugin:opener|open_url', { url }),
      revealItemInDir: (path) => invoke('plugin:opener|reveal_item_in_dir', { path }),
    }),
  };

  Object.defineProperty(window, '__ORVI__', { value: Object.freeze(api), enumerable: true });
  Object.defineProperty(window, '__ORVI_INTERNALS__', { value: Object.freeze({ deliver }), enumerable: false });
})();
