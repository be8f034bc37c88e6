// Runs the browser's tab program and the two floors' in turns (A B C A B C
// ...), each several times, pools their figures and prints them side by side
// with the ratios of the medians. Times are measured against the floor drawn
// as the browser draws (the like-for-like one), and shown beside the floor
// with the engine's defaults too; memory against the defaults' floor.
//
//   measure_tabs RUNS PROGRAM DEFAULTS_FLOOR_PROGRAM DRAWN_AS_BROWSER_FLOOR_PROGRAM

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/run_folders.h"

// Last: its macros (Status, None...) would clash with names above.
#include <X11/Xlib.h>

namespace {

// What one program reported over all its runs.
struct Figures {
  std::vector<double> first_tab;  // ms, one a run
  std::vector<double> new_tab;    // ms
  std::vector<double> existing_tab;
  std::vector<double> new_tab_run_medians;  // one a run
  std::vector<double> existing_tab_run_medians;
  std::map<int, std::vector<double>> pss_mib;  // by tabs open, one a run
  int most_tabs = 0;                           // the most tabs a run had open
  std::vector<double> pss_per_tab_mib;         // one a run
  std::vector<double> anon_per_tab_mib;        // one a run
  std::vector<double> first_painted;           // ms from the program's start, one a run
  // By tabs open, then by process ("ui", "chrome", "tab-1"...), one a run.
  std::map<int, std::map<std::string, std::vector<double>>> settled_mib;
  std::map<int, std::vector<double>> settled_total_mib;  // by tabs open, one a run
};

// The standard output of a run of `program`, when it ended well.
std::optional<std::string> output_of(const std::string& program) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program_copy = program;
  char* argv[] = {program_copy.data(), nullptr};
  const orvi::bench::RunFolders folders;
  auto env_strings = folders.environment();
  auto env = orvi::bench::environment_block(env_strings);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  int status = 1;
  if (spawned == 0) waitpid(pid, &status, 0);
  // The folders go only after WebKit's processes, which write into them.
  orvi::bench::wait_for_descendants();
  // WebKit's processes may still hold the pipe open: read what is there and
  // wait for no end of file. A run's few lines fit in the pipe.
  std::string seen;
  pollfd fd{out[0], POLLIN, 0};
  char buffer[4096];
  ssize_t n = 0;
  while (poll(&fd, 1, 0) > 0 && (n = read(out[0], buffer, sizeof buffer)) > 0)
    seen.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return seen;
}

struct Summary {
  double min, median, max;
};

Summary summarise(std::vector<double> v) {
  if (v.empty()) return {0, 0, 0};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

double median(const std::vector<double>& v) { return summarise(v).median; }

bool add_run(Figures& figures, const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  std::map<int, double> pss, anon;
  std::map<int, std::map<std::string, double>> settled;
  std::vector<double> new_tab, existing_tab, first_painted;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    double value = 0;
    if (name == "first_tab_ms" && fields >> value) figures.first_tab.push_back(value);
    if (name == "first_painted_ms" && fields >> value) first_painted.push_back(value);
    if (name == "new_tab_ms")
      while (fields >> value) new_tab.push_back(value);
    if (name == "existing_tab_ms")
      while (fields >> value) existing_tab.push_back(value);
    int tabs = 0;
    double anon_value = 0;
    if (name == "pss_kib" && fields >> tabs >> value >> anon_value) {
      pss[tabs] = value / 1024.0;
      anon[tabs] = anon_value / 1024.0;
    }
    std::string role;
    if (name == "settled_pss_kib" && fields >> tabs >> role >> value) settled[tabs][role] = value / 1024.0;
  }
  // The memory per extra tab runs from one tab to the most a run opened.
  const int most = pss.empty() ? 0 : pss.rbegin()->first;
  if (!pss.contains(1) || most < 2 || new_tab.empty() || existing_tab.empty() || first_painted.size() != 1 ||
      settled.empty()) {
    return false;
  }
  if (figures.most_tabs != 0 && figures.most_tabs != most) return false;
  figures.most_tabs = most;
  figures.new_tab.insert(figures.new_tab.end(), new_tab.begin(), new_tab.end());
  figures.existing_tab.insert(figures.existing_tab.end(), existing_tab.begin(), existing_tab.end());
  figures.new_tab_run_medians.push_back(median(new_tab));
  figures.existing_tab_run_medians.push_back(median(existing_tab));
  for (const auto& [tabs, mib] : pss) figures.pss_mib[tabs].push_back(mib);
  figures.pss_per_tab_mib.push_back((pss[most] - pss[1]) / (most - 1));
  figures.anon_per_tab_mib.push_back((anon[most] - anon[1]) / (most - 1));
  figures.first_painted.push_back(first_painted.front());
  for (const auto& [tabs, processes] : settled) {
    double total = 0;
    for (const auto& [role, mib] : processes) {
      figures.settled_mib[tabs][role].push_back(mib);
      total += mib;
    }
    figures.settled_total_mib[tabs].push_back(total);
  }
  return true;
}

// Runs of the two programs alternate, so each browser run has a floor run
// beside it under much the same load of the machine: the median of those
// pairs' ratios shows the difference with less of the load's drift in it.
double median_of_paired_ratios(const std::vector<double>& browser, const std::vector<double>& floor) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(browser.size(), floor.size()); ++i) ratios.push_back(browser[i] / floor[i]);
  return median(ratios);
}

// A floor's figures under the name they are printed with.
struct Floor {
  const char* name;
  const Figures* figures;
};

// A time figure of every run: one sample a run, or several, with the median
// of each run kept for the pairing.
struct TimeFigure {
  std::vector<double> Figures::*samples;
  std::vector<double> Figures::*run_medians;
};

// The browser's samples beside each floor's, with the ratios to each; the
// goal is against floor `goal_floor`.
void print_times(const char* title, const Figures& browser, const std::vector<Floor>& floors, TimeFigure figure,
                 const char* goal, std::size_t goal_floor) {
  const auto a = summarise(browser.*figure.samples);
  std::printf("%s, %zu samples each (ms): min / median / max\n", title, (browser.*figure.samples).size());
  std::printf("  %-18s %9.1f %9.1f %9.1f\n", "browser", a.min, a.median, a.max);
  for (const auto& floor : floors) {
    const auto b = summarise(floor.figures->*figure.samples);
    std::printf("  %-18s %9.1f %9.1f %9.1f\n", floor.name, b.min, b.median, b.max);
  }
  for (const auto& floor : floors) {
    const auto b = summarise(floor.figures->*figure.samples);
    std::printf("  against %s: ratio of medians %.3f%s; median of paired ratios %.3f\n", floor.name,
                a.median / b.median, &floor == &floors.at(goal_floor) ? goal : "",
                median_of_paired_ratios(browser.*figure.run_medians, floor.figures->*figure.run_medians));
  }
}

// The tab counts the programs measured memory at, as the browser reported them.
std::vector<int> pss_columns(const Figures& f) {
  std::vector<int> columns;
  for (const auto& [tabs, mib] : f.pss_mib) columns.push_back(tabs);
  return columns;
}

void print_pss_header(const std::vector<int>& columns) {
  std::printf("  %-8s", "");
  for (int tabs : columns) {
    const std::string name = tabs == 0 ? "chrome" : "+" + std::to_string(tabs) + (tabs == 1 ? " tab" : " tabs");
    std::printf(" %9s", name.c_str());
  }
  std::printf(" %14s\n", "per extra tab");
}

void print_pss_row(const char* name, const Figures& f, const std::vector<int>& columns) {
  std::printf("  %-8s", name);
  for (int tabs : columns) {
    auto it = f.pss_mib.find(tabs);
    std::printf(" %9.1f", it == f.pss_mib.end() ? 0.0 : median(it->second));
  }
  std::printf(" %14.2f\n", median(f.pss_per_tab_mib));
}

// The processes in the order they are printed: the program's own, the chrome's,
// the tabs', then the rest.
std::vector<std::string> process_columns(const std::map<std::string, std::vector<double>>& processes) {
  std::vector<std::string> columns;
  for (const char* first : {"ui", "chrome"}) {
    if (processes.contains(first)) columns.push_back(first);
  }
  for (int tab = 1; processes.contains("tab-" + std::to_string(tab)); ++tab)
    columns.push_back("tab-" + std::to_string(tab));
  for (const auto& [role, mib] : processes) {
    if (std::find(columns.begin(), columns.end(), role) == columns.end()) columns.push_back(role);
  }
  return columns;
}

void print_runs(const char* name, const std::vector<double>& values, const char* format) {
  std::printf("    %-8s", name);
  for (double value : values) std::printf(format, value);
  std::printf("\n");
}

void print_settled_pss(const Figures& browser, const Figures& floor) {
  std::printf("settled PSS, 5 s after the last load, every tab shown once (MiB), median of the runs:\n");
  for (const auto& [tabs, processes] : browser.settled_mib) {
    const auto floor_processes = floor.settled_mib.find(tabs);
    if (floor_processes == floor.settled_mib.end()) continue;
    const auto columns = process_columns(processes);
    std::printf("  chrome + %d %s\n  %-8s", tabs, tabs == 1 ? "tab" : "tabs", "");
    for (const auto& column : columns) std::printf(" %8s", column.c_str());
    std::printf(" %8s\n", "total");
    for (const auto& [name, side] : {std::pair{"browser", &processes}, std::pair{"floor", &floor_processes->second}}) {
      std::printf("  %-8s", name);
      for (const auto& column : columns) {
        auto it = side->find(column);
        std::printf(" %8.1f", it == side->end() ? 0.0 : median(it->second));
      }
      const auto& totals = (name == std::string("browser") ? browser : floor).settled_total_mib.at(tabs);
      std::printf(" %8.1f\n", median(totals));
    }
    const auto& browser_totals = browser.settled_total_mib.at(tabs);
    const auto& floor_totals = floor.settled_total_mib.at(tabs);
    std::printf("  ratio of the totals' medians: %.3f%s; median of paired ratios: %.3f; each run's totals:\n",
                median(browser_totals) / median(floor_totals), tabs == 5 ? " (goal: at most 0.50)" : "",
                median_of_paired_ratios(browser_totals, floor_totals));
    print_runs("browser", browser_totals, " %7.1f");
    print_runs("floor", floor_totals, " %7.1f");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s RUNS PROGRAM DEFAULTS_FLOOR_PROGRAM DRAWN_AS_BROWSER_FLOOR_PROGRAM\n", argv[0]);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  orvi::bench::adopt_orphans();
  // An idle client for the whole run: an X server left without clients
  // between two runs resets, and drops the connections the next run makes
  // meanwhile, its first look at the display's GL among them.
  Display* const display_client = XOpenDisplay(nullptr);
  (void)display_client;
  Figures browser, floor, drawn_floor;
  for (int i = 0; i < runs; ++i) {
    for (auto [program, figures] :
         {std::pair{argv[2], &browser}, std::pair{argv[3], &floor}, std::pair{argv[4], &drawn_floor}}) {
      auto output = output_of(program);
      if (!output || !add_run(*figures, *output)) {
        std::fprintf(stderr, "a run of %s failed\n", program);
        return 1;
      }
    }
  }
  if (browser.most_tabs != floor.most_tabs || browser.most_tabs != drawn_floor.most_tabs) {
    std::fprintf(stderr, "the browser opened %d tabs, the floors %d and %d\n", browser.most_tabs, floor.most_tabs,
                 drawn_floor.most_tabs);
    return 1;
  }

  std::printf("tab open and memory: %d runs of each, in turns\n", runs);
  // The opening times' goals are against the floor that draws alike; the
  // first paint's is against the defaults, which the light drawing is to beat.
  constexpr std::size_t ALIKE = 0;
  constexpr std::size_t DEFAULTS = 1;
  const std::vector<Floor> floors = {{"floor drawn alike", &drawn_floor}, {"floor, defaults", &floor}};
  print_times("open in a new tab (navigate_to to load finished)", browser, floors,
              {&Figures::new_tab, &Figures::new_tab_run_medians}, " (goal: within 1.10)", ALIKE);
  print_times("first tab of a run, which starts the tabs' processes", browser, floors,
              {&Figures::first_tab, &Figures::first_tab}, " (goal: within 1.10)", ALIKE);
  print_times("open in an existing tab", browser, floors, {&Figures::existing_tab, &Figures::existing_tab_run_medians},
              " (goal: within 1.05)", ALIKE);
  print_times("start to the first tab's page loaded and drawn", browser, floors,
              {&Figures::first_painted, &Figures::first_painted}, " (goal: at most 0.80)", DEFAULTS);
  std::printf("  each run:\n");
  print_runs("browser", browser.first_painted, " %7.0f");
  print_runs("alike", drawn_floor.first_painted, " %7.0f");
  print_runs("defaults", floor.first_painted, " %7.0f");
  std::printf("memory, against the floor with the engine's defaults:\n");
  print_settled_pss(browser, floor);
  std::printf("peak PSS of the process tree (MiB), median of the runs:\n");
  const auto columns = pss_columns(browser);
  print_pss_header(columns);
  print_pss_row("browser", browser, columns);
  print_pss_row("floor", floor, columns);
  std::printf("  ratio of PSS per extra tab: %.3f (goal: at most 1.00); median of paired ratios: %.3f\n",
              median(browser.pss_per_tab_mib) / median(floor.pss_per_tab_mib),
              median_of_paired_ratios(browser.pss_per_tab_mib, floor.pss_per_tab_mib));
  std::printf("  of which anonymous, per extra tab: browser %.2f, floor %.2f; median of paired ratios: %.3f\n",
              median(browser.anon_per_tab_mib), median(floor.anon_per_tab_mib),
              median_of_paired_ratios(browser.anon_per_tab_mib, floor.anon_per_tab_mib));
  return 0;
}
