// Sequential invokes of a command the host answers at once. The page's clock
// ticks in whole milliseconds, so calls are timed in batches and each batch
// gives one per-call figure, its mean; answers those figures, sorted.
const calls = __CALLS__;
const batch = __BATCH__;
const times = [];
for (let i = 0; i < 50; i++) await window.__ORVI__.core.invoke("request_notification_permission");
for (let done = 0; done < calls; done += batch) {
  const t0 = performance.now();
  for (let i = 0; i < batch; i++) await window.__ORVI__.core.invoke("request_notification_permission");
  times.push((performance.now() - t0) / batch);
}
times.sort((a, b) => a - b);
return times;
