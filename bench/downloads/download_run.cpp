/*
 * Drives the default main context until a condition holds, and uses that loop both to settle and
 * to time a download. The memory sampler is a timer on the same context, so it runs only while the
 * loop turns and needs no locking.
 */
#include "bench/downloads/download_run.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>

#include "bench/tabs/process_pss.h"

namespace orvi::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr guint SAMPLE_MS = 1000;
constexpr auto SETTLE = std::chrono::seconds(2);
constexpr auto LIMIT = std::chrono::seconds(600);

}  // namespace

// Gives no sign of whether the condition or the limit ended the wait; a caller that cares must ask
// again.
void run_until(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!done() && Clock::now() < deadline) {
    // Bounds the blocking iteration below: with no other event, the loop would otherwise sleep
    // past the deadline.
    guint tick = g_timeout_add(
        10, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    // Another source may have woken the loop first; the unfired timer is removed so that timers do
    // not pile up.
    if (GSource* source = g_main_context_find_source_by_id(nullptr, tick)) g_source_destroy(source);
  }
}

std::optional<DownloadFigures> time_download(const std::function<void()>& start, const std::function<bool()>& done) {
  const auto settled = Clock::now() + SETTLE;
  run_until([&] { return Clock::now() > settled; }, std::chrono::seconds(10));

  DownloadFigures figures;
  figures.pss_before_kib = process_tree_pss().total_kib;
  figures.pss_peak_kib = figures.pss_before_kib;
  const guint sampler = g_timeout_add(
      SAMPLE_MS,
      [](gpointer data) -> gboolean {
        auto* peak = static_cast<std::uint64_t*>(data);
        *peak = std::max(*peak, process_tree_pss().total_kib);
        return G_SOURCE_CONTINUE;
      },
      &figures.pss_peak_kib);
  const auto began = Clock::now();
  start();
  run_until(done, LIMIT);
  figures.ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
  // The sampler writes into a local variable, so it must be gone before either return.
  g_source_remove(sampler);
  if (!done()) return std::nullopt;
  // Catches growth since the last tick, the only later reading if the download took under a
  // second. The time is already taken, so this reading does not add to it.
  figures.pss_peak_kib = std::max(figures.pss_peak_kib, process_tree_pss().total_kib);
  return figures;
}

void print_download_figures(const DownloadFigures& figures) {
  std::printf("ms=%.0f pss_before_kib=%llu pss_peak_kib=%llu\n", figures.ms,
              static_cast<unsigned long long>(figures.pss_before_kib),
              static_cast<unsigned long long>(figures.pss_peak_kib));
  std::fflush(stdout);
}

}  // namespace orvi::bench
