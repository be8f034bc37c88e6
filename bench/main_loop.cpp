/*
 * Turns GLib's default main context, sleeping between checks of a condition, with a one-shot timer
 * bounding the wait.
 */
#include "bench/main_loop.h"

#include <glib.h>

namespace orvi::bench {

bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  bool expired = false;
  const guint timer = g_timeout_add(
      static_cast<guint>(limit.count()),
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  // A fired timer has already removed itself; a pending one would later write to `expired` after
  // this frame is gone.
  if (!expired) g_source_remove(timer);
  return done();
}

}  // namespace orvi::bench
