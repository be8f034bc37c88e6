/*
 * Wraps posted work so that its processor and clock time raise the running maxima, and counts
 * scripts bound for tab pages, before handing both to the inner shell.
 */
#include "bench/site_cache/timed_shell.h"

#include <time.h>

#include <algorithm>

#include "browser/site_cache/reapply_scripts.h"

namespace orvi::bench {

using Clock = std::chrono::steady_clock;

double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void TimedShell::post_to_main(std::function<void()> work) {
  // Both clocks are read inside the posted function, so waiting in the queue is left out and the
  // processor time is that of the thread running it.
  inner_.post_to_main([this, work = std::move(work)] {
    const auto begin = Clock::now();
    const double cpu_begin = thread_cpu_ms();
    work();
    longest_posted_cpu_ms = std::max(longest_posted_cpu_ms, thread_cpu_ms() - cpu_begin);
    longest_posted_wall_ms =
        std::max(longest_posted_wall_ms, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
  });
}

Status TimedShell::evaluate_script(std::string_view label, std::string_view script) {
  // Counted when handed over, even if the inner shell then answers a failure.
  if (label != shell::CHROME_VIEW_LABEL) ++scripts_evaluated;
  return inner_.evaluate_script(label, script);
}

Status TimedShell::evaluate_script_in_world(std::string_view label, std::string_view world, std::string_view script) {
  if (world == REAPPLY_WORLD) ++scripts_evaluated;
  return inner_.evaluate_script_in_world(label, world, script);
}

}  // namespace orvi::bench
