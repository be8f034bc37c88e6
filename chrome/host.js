// The one door to the host: the page API's invoke and event-listen functions,
// taken once at load. Every other module calls the host through here.
const pageApi = globalThis.__ORVI__;

// Answers the command's reply; rejects with the host's message text.
export function invoke(command, args) {
  return args === undefined ? pageApi.core.invoke(command) : pageApi.core.invoke(command, args);
}

// Invokes a command whose failure nobody shows: answers null instead.
export async function invokeQuietly(command, args) {
  try {
    return await invoke(command, args);
  } catch {
    return null;
  }
}

// Registers `handler` for the payloads of `event`; an event without a payload
// is not handed on.
export function listen(event, handler) {
  return pageApi.event.listen(event, (e) => {
    if (e === undefined || e === null || e.payload === undefined || e.payload === null) return;
    handler(e.payload);
  });
}
