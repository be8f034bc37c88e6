#pragma once

// What both sides of the download benchmark share: how a download is timed
// and how its memory is watched, and the line that reports them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace orvi::bench {

// Runs the main loop until `done` holds or the time is up.
void run_until(const std::function<bool()>& done, std::chrono::seconds limit);

struct DownloadFigures {
  double ms = 0;
  std::uint64_t pss_before_kib = 0;
  std::uint64_t pss_peak_kib = 0;
};

// Lets the process settle, then calls `start` and runs the main loop until
// `done`, sampling the PSS of the process tree once a second: more often
// slows the download down, as reading another process's memory map holds
// that process up. None when the download did not end in time.
std::optional<DownloadFigures> time_download(const std::function<void()>& start, const std::function<bool()>& done);

// "ms=<> pss_before_kib=<> pss_peak_kib=<>" on the standard output.
void print_download_figures(const DownloadFigures& figures);

}  // namespace orvi::bench
