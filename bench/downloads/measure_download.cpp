// The download benchmark: one large file from a local server, fetched in
// turns by `curl -o` (the floor), by bare WebKitGTK (the engine's own floor)
// and by the browser, each several times. Prints the median times, their
// ratios, and the growth of the memory (PSS of the whole process tree)
// during the download.
//
//   measure_download RUNS BROWSER_PROGRAM BARE_PROGRAM [MIB]

#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/local_server.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t CHUNK = 256 * 1024;

struct BrowserRun {
  double ms = 0;
  double pss_growth_mib = 0;
};

// Runs a program with its standard output in `out`; true when it ended well.
bool run(std::vector<std::string> arguments, const std::filesystem::path& out) {
  // The pointers refer to the strings in the by-value parameter, which must stay unchanged until
  // the spawn. The closing null marks the end of the list.
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Truncating matters because the same output file serves run after run: no figures of an earlier
  // run can be read as this one's. Standard error stays shared with this program.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  // As a wait status, 1 does not read as a normal exit, so a failed waitpid counts as a failed
  // run.
  int status = 1;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string text_of(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sorts its own copy. 3, 1, 2 gives 2; 4, 1, 3, 2 gives 2.5, the mean of the middle two; an empty
// list gives 0.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// The time is taken from outside, so it includes starting curl and waiting for its exit. With -f
// an HTTP error becomes a failing exit status instead of a saved error page. The target is removed
// before the result is looked at, so a failed run leaves nothing behind either.
std::optional<double> curl_ms(const std::string& url, const std::filesystem::path& dir) {
  const auto target = dir / "curl.bin";
  const auto start = Clock::now();
  const bool ok = run({"curl", "-s", "-f", "-o", target.string(), url}, dir / "curl.out");
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::filesystem::remove(target);
  if (!ok) return std::nullopt;
  return ms;
}

// Unlike curl's, the time is the one the program reports about itself, without its start-up. The
// download folder is made anew and removed for each run, so the file name is free every time.
std::optional<BrowserRun> engine_run(const std::string& program, const std::string& page, const std::string& url,
                                     const std::filesystem::path& dir) {
  const auto downloads = dir / "Downloads";
  std::filesystem::create_directories(downloads);
  const bool ok = run({program, page, url, downloads.string()}, dir / "browser.out");
  std::filesystem::remove_all(downloads);
  if (!ok) return std::nullopt;
  double ms = 0;
  unsigned long long before = 0;
  unsigned long long peak = 0;
  // Must match the line that print_download_figures writes. Anything printed ahead of it, or a
  // missing figure, makes the run count as failed.
  if (std::sscanf(text_of(dir / "browser.out").c_str(), "ms=%lf pss_before_kib=%llu pss_peak_kib=%llu", &ms, &before,
                  &peak) != 3) {
    return std::nullopt;
  }
  // The values are unsigned, so a peak that is not above the start gives 0 instead of wrapping
  // around. From 204800 to 266240 KiB the growth is 61440 KiB, or 60 MiB.
  return BrowserRun{ms, static_cast<double>(peak > before ? peak - before : 0) / 1024.0};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: measure_download RUNS BROWSER_PROGRAM BARE_PROGRAM [MIB]\n");
    return 2;
  }
  // atoi gives 0 for text that is no number, which still means one run.
  const int runs = std::max(1, std::atoi(argv[1]));
  const std::string program = argv[2];
  const std::string bare_program = argv[3];
  const std::size_t mib = argc > 4 ? static_cast<std::size_t>(std::atoll(argv[4])) : 1024;
  const std::size_t size = mib * 1024 * 1024;

  // Bytes that no transfer encoding could shrink much: a repeated pattern
  // of every byte value.
  static std::array<char, CHUNK> pattern;
  // 131 is odd, so each block of 256 holds every byte value once; i / 256 shifts the next block by
  // one. Indexes 0, 1 and 2 give 0, 131 and 6, and index 256 gives 1.
  for (std::size_t i = 0; i < CHUNK; ++i) pattern[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);

  orvi::test::LocalServer server([size](httplib::Server& s) {
    s.Get("/page", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("<!doctype html><title>Page</title><p>page", "text/html");
    });
    s.Get("/big.bin", [size](const httplib::Request&, httplib::Response& r) {
      r.set_header("Content-Disposition", R"(attachment; filename="big.bin")");
      r.set_content_provider(size, "application/octet-stream",
                             [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               // The server asks again from the new offset until the whole size is
                               // sent, so a call may write less than the length asked for. At
                               // offset 300000 the start is 37856 and at most 224288 bytes follow,
                               // up to the pattern's end; the last call is cut to what remains.
                               const std::size_t start = offset % CHUNK;
                               return sink.write(pattern.data() + start, std::min(length, CHUNK - start));
                             });
    });
  });
  const orvi::test::TempDir dir;
  const std::string url = server.url("/big.bin");

  std::vector<double> curl_times;
  std::map<std::string, std::vector<BrowserRun>> engine_runs;  // by side
  for (int i = 0; i < runs; ++i) {
    if (auto ms = curl_ms(url, dir.path())) {
      curl_times.push_back(*ms);
    } else {
      std::fprintf(stderr, "curl run %d failed\n", i + 1);
    }
    for (const auto& [side, side_program] :
         {std::pair{"bare WebKitGTK", bare_program}, std::pair{"browser", program}}) {
      if (auto figures = engine_run(side_program, server.url("/page"), url, dir.path())) {
        engine_runs[side].push_back(*figures);
      } else {
        std::fprintf(stderr, "%s run %d failed\n", side, i + 1);
      }
    }
  }
  // The floor and the browser's figures are required, while bare WebKitGTK may be missing. This
  // also keeps the 0 of an empty median out of the divisions by the floor.
  if (curl_times.empty() || engine_runs["browser"].empty()) return 1;
  const double floor_ms = median(curl_times);
  std::printf("%zu MiB from 127.0.0.1, medians of %d runs\n", mib, runs);
  std::printf("  %-16s %8.0f ms  %7.1f MiB/s\n", "curl -o (floor)", floor_ms,
              static_cast<double>(mib) * 1000 / floor_ms);
  for (const auto* side : {"bare WebKitGTK", "browser"}) {
    const auto& figures = engine_runs[side];
    // A side without a successful run gets no row; max_element below needs at least one value to
    // point at.
    if (figures.empty()) continue;
    std::vector<double> times;
    std::vector<double> growths;
    for (const auto& run : figures) {
      times.push_back(run.ms);
      growths.push_back(run.pss_growth_mib);
    }
    const double ms = median(times);
    std::printf("  %-16s %8.0f ms  %7.1f MiB/s  %5.2f x curl  PSS growth %.1f MiB (most %.1f)\n", side, ms,
                static_cast<double>(mib) * 1000 / ms, ms / floor_ms, median(growths),
                *std::max_element(growths.begin(), growths.end()));
  }
  std::printf("  goals for the browser: at most 1.20 x curl, PSS growth under 64 MiB\n");
  return 0;
}
