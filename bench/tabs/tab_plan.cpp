#include "bench/tabs/tab_plan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/main_loop.h"
#include "bench/tabs/process_pss.h"
#include "shell/gtk/page_calls.h"

namespace orvi::bench {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int TABS = 10;
constexpr int EXISTING_TAB_OPENS = 20;
constexpr int PSS_SAMPLES = 10;
constexpr milliseconds PSS_INTERVAL{100};
constexpr milliseconds LOAD_LIMIT{30000};
// How long each new tab is shown before the next opens, as a person would
// look at it: long enough for its page to be drawn, so that every tab holds
// what a drawn page holds.
constexpr milliseconds LOOK_AT_TAB{500};
// How long after a load the processes count as settled.
constexpr milliseconds SETTLE{5000};

struct Load {
  std::optional<Clock::time_point> finished;
  std::string uri;
};

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* load = static_cast<Load*>(data);
  if (event != WEBKIT_LOAD_FINISHED || load->finished) return;
  load->finished = Clock::now();
  const char* uri = webkit_web_view_get_uri(view);
  load->uri = uri != nullptr ? uri : "";
}

// Times `start`, which answers a view that is loading, to the end of that load,
// in milliseconds. With `expected`, the load must end at that address.
Result<double> time_load(const std::function<Result<WebKitWebView*>()>& start,
                         const std::optional<std::string>& expected = std::nullopt) {
  Load load;
  const auto begin = Clock::now();
  auto view = start();
  if (!view) return Error{view.error()};
  // The load ends on a later turn of the main loop, never inside start().
  const gulong handler = g_signal_connect(*view, "load-changed", G_CALLBACK(on_load_changed), &load);
  const bool finished = run_until([&load] { return load.finished.has_value(); }, LOAD_LIMIT);
  g_signal_handler_disconnect(*view, handler);
  if (!finished) return error("no load finished in time");
  if (expected && load.uri != *expected) return error("the load ended at " + load.uri + ", not at " + *expected);
  return std::chrono::duration<double, std::milli>(*load.finished - begin).count();
}

// The highest PSS of the process tree, and of its anonymous part, over a
// second of running the main loop, as the processes settle after a load.
void print_settled_peak_pss(int tabs) {
  Pss peak;
  for (int i = 0; i < PSS_SAMPLES; ++i) {
    run_until([] { return false; }, PSS_INTERVAL);
    const Pss now = process_tree_pss();
    peak.total_kib = std::max(peak.total_kib, now.total_kib);
    peak.anon_kib = std::max(peak.anon_kib, now.anon_kib);
  }
  std::printf("pss_kib %d %llu %llu\n", tabs, static_cast<unsigned long long>(peak.total_kib),
              static_cast<unsigned long long>(peak.anon_kib));
}

// Waits until the page in `view` has begun its second animation frame since
// now: its first one has been drawn.
Status wait_until_drawn(WebKitWebView* view) {
  // Shared with the reply, which may come after this wait has given up.
  auto answer = std::make_shared<std::optional<Result<Json>>>();
  shell::gtk::call_function(view,
                            "await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));"
                            "return true;",
                            [answer](Result<Json> result) { answer->emplace(std::move(result)); });
  if (!run_until([&] { return answer->has_value(); }, LOAD_LIMIT)) return error("no frame drawn in time");
  if (!**answer) return Error{(*answer)->error()};
  return {};
}

// The PSS of each process: the program's own, then WebKit's in the order they
// started, which is the chrome's web process, then the tabs' in the order they
// were opened.
void print_settled_pss(int tabs) {
  std::map<std::string, std::uint64_t> kib_by_role;
  std::vector<std::string> roles;
  int web_processes = 0;
  const auto tree = process_tree_pss_by_process();
  for (std::size_t i = 0; i < tree.size(); ++i) {
    std::string role = "other";
    if (i == 0) {
      role = "ui";
    } else if (tree[i].name == "WebKitWebProces") {
      role = web_processes == 0 ? "chrome" : "tab-" + std::to_string(web_processes);
      ++web_processes;
    } else if (tree[i].name == "WebKitNetworkPr") {
      role = "network";
    }
    if (!kib_by_role.contains(role)) roles.push_back(role);
    kib_by_role[role] += tree[i].pss.total_kib;
  }
  for (const auto& role : roles) {
    std::printf("settled_pss_kib %d %s %llu\n", tabs, role.c_str(), static_cast<unsigned long long>(kib_by_role[role]));
  }
}

void print_times(const char* name, const std::vector<double>& times) {
  std::printf("%s", name);
  for (double t : times) std::printf(" %.2f", t);
  std::printf("\n");
}

}  // namespace

int run_tab_plan(TabSide& side, const LocalPages& pages, Clock::time_point started) {
  auto fail = [](const std::string& what, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), why.c_str());
    return 1;
  };
  if (auto chrome = time_load([&side] { return side.open_window(); }); !chrome) {
    return fail("the chrome page", chrome.error());
  }

  const std::string page = pages.url("/page");
  std::vector<double> new_tab;
  for (int tab = 1; tab <= TABS; ++tab) {
    const std::string id = "tab-" + std::to_string(tab);
    WebKitWebView* view = nullptr;
    auto opened = time_load(
        [&] {
          auto opening = side.open_in_tab(id, page);
          if (opening) view = *opening;
          return opening;
        },
        page);
    if (!opened) return fail("new tab " + id, opened.error());
    if (tab == 1) {
      if (auto drawn = wait_until_drawn(view); !drawn) return fail("the first tab's page", drawn.error());
      std::printf("first_painted_ms %.2f\n", std::chrono::duration<double, std::milli>(Clock::now() - started).count());
      std::printf("first_tab_ms %.2f\n", *opened);
    } else {
      new_tab.push_back(*opened);
    }
    const auto loaded = Clock::now();
    if (tab == 1 || tab == 5 || tab == TABS) print_settled_peak_pss(tab);
    if (tab == 1 || tab == 5) {
      run_until([&] { return Clock::now() - loaded >= SETTLE; }, SETTLE);
      print_settled_pss(tab);
    } else if (tab != TABS) {
      run_until([] { return false; }, LOOK_AT_TAB);
    }
  }
  print_times("new_tab_ms", new_tab);

  // The last tab shows "/page": alternating from "/other" really navigates.
  const std::string last_tab = "tab-" + std::to_string(TABS);
  std::vector<double> existing_tab;
  for (int i = 0; i < EXISTING_TAB_OPENS; ++i) {
    const std::string url = pages.url(i % 2 == 0 ? "/other" : "/page");
    auto opened = time_load([&] { return side.open_in_tab(last_tab, url); }, url);
    if (!opened) return fail("existing tab", opened.error());
    existing_tab.push_back(*opened);
  }
  print_times("existing_tab_ms", existing_tab);
  std::fflush(stdout);
  return 0;
}

}  // namespace orvi::bench
