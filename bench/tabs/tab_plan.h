#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "bench/tabs/run_env.h"
#include "common/result.h"

namespace orvi::bench {

// One side of the tab benchmark: the browser's own layer, or the bare floor.
// Everything runs on the main thread.
class TabSide {
 public:
  virtual ~TabSide() = default;
  // Opens the window with the chrome page; answers the chrome's view, which is
  // loading.
  virtual Result<WebKitWebView*> open_window() = 0;
  // Opens `url` in the tab `tab_id`, making its view the only one shown, and
  // answers that view, which is loading: a new one for a tab not seen before.
  virtual Result<WebKitWebView*> open_in_tab(const std::string& tab_id, const std::string& url) = 0;
};

// Opens the window, the first tab as soon as the chrome page has loaded, then
// nine more new tabs one after the other, each shown for a while before the
// next, then one page after another in the last tab. Prints, one figure set a
// line:
//   first_painted_ms T           from the program's start to the first tab's
//                                page loaded and drawn
//   first_tab_ms T               the first tab (it starts the tabs' processes)
//   new_tab_ms T T ...           each further new tab
//   existing_tab_ms T T ...      each page opened in the existing tab
//   pss_kib TABS KIB ANON_KIB    peak PSS of the process tree, and of its
//                                anonymous part, with the chrome and TABS tabs
//                                (1, 5, 10)
//   settled_pss_kib TABS ROLE KIB  PSS of each process 5 s after the last
//                                load with TABS tabs (1, 5): ROLE is "ui",
//                                "chrome", "tab-N", "network" or "other"
//                                (sandbox helpers, summed)
// A time runs from the call that opens the page to the page's load-finished,
// unless said otherwise. Answers the exit status.
int run_tab_plan(TabSide& side, const LocalPages& pages, std::chrono::steady_clock::time_point started);

// The whole main of either side's program: local pages first, then what the
// side does before GTK starts (Side::before_gtk), then GTK, then the plan.
// The per-user folders are the run's own, given by measure_tabs (or
// fresh_folders), which removes them once WebKit's processes have exited.
template <class Side>
int tab_bench_main() {
  const auto started = std::chrono::steady_clock::now();
  try {
    const LocalPages pages;
    Side::before_gtk();
    gtk_init();
    Side side;
    return run_tab_plan(side, pages, started);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
}

}  // namespace orvi::bench
