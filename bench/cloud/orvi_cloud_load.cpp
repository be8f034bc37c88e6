// Cloud calls under load: while 200 `sync_server_theme` calls, started at
// once from the chrome page, wait on a fake cloud service that answers each
// after a delay, the chrome keeps invoking a command that the main thread
// answers at once. Its round trips are timed on the host with a steady clock:
// one figure per call, the time from one invocation's arrival to the next
// (the answer's way back to the page and the page's next invoke included).
// The floor is the same loop with nothing else going on, in the same run.
// The main thread never waits on the network, so the figures under load stay
// near the floor; every cloud call must answer.

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/setup.h"
#include "auth/session_file.h"
#include "bench/program_app.h"
#include "bench/run_folders.h"
#include "fixtures/fake_cloud.h"

namespace {

using Clock = std::chrono::steady_clock;
using orvi::Json;
using orvi::Result;

constexpr const char* CHEAP_COMMAND = "request_notification_permission";
constexpr int CLOUD_CALLS = 200;
constexpr int IDLE_CALLS = 3000;
constexpr int ROUNDS = 3;
constexpr auto SERVICE_DELAY = std::chrono::milliseconds(40);
constexpr double GOAL = 1.5;  // loaded p99 at most this many times the idle p99

// The page side of one idle round: the cheap command, one call after another.
std::string idle_script() {
  return "for (let i = 0; i < " + std::to_string(IDLE_CALLS) + "; i++) await window.__ORVI__.core.invoke('" +
         CHEAP_COMMAND + "'); return {};";
}

// The page side of one loaded round: the cloud calls all at once, and the
// cheap command one call after another until every cloud call has settled.
std::string loaded_script() {
  return R"(const invoke = window.__ORVI__.core.invoke;
    let settled = false;
    const calls = [];
    for (let i = 0; i < )" +
         std::to_string(CLOUD_CALLS) + R"(; i++) {
      calls.push(invoke('sync_server_theme').then((theme) => ({theme}), (failure) => ({failure: String(failure)})));
    }
    const all = Promise.all(calls).finally(() => { settled = true; });
    while (!settled) await invoke(')" +
         CHEAP_COMMAND + R"(');
    const answers = await all;
    return {answered: answers.length,
            themes: answers.filter((a) => a.theme === 'nord').length,
            failures: [...new Set(answers.filter((a) => 'failure' in a).map((a) => a.failure))]};)";
}

// The program's application with the chrome page open, timing the arrivals
// of the cheap command.
class Browser {
 public:
  explicit Browser(std::string cloud_base_url) : program_(std::move(cloud_base_url)) {
    program_.watch_invocations([this](const orvi::shell::Invocation& call) {
      if (call.command == CHEAP_COMMAND) arrivals_.push_back(Clock::now());
    });
  }

  orvi::App& app() { return program_.app(); }

  // Opens the window with the chrome page and waits for its page API.
  bool open_chrome() {
    if (!orvi::setup_application(program_.app())) return false;
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    while (Clock::now() < deadline) {
      auto ready = call("return Boolean(window.__ORVI__) && document.readyState === 'complete';");
      if (ready && *ready == Json(true)) return true;
      g_main_context_iteration(nullptr, FALSE);
    }
    return false;
  }

  // Runs `body` as an async function in the chrome page and answers its
  // result; the main loop runs meanwhile.
  Result<Json> call(const std::string& body) {
    std::optional<Result<Json>> answer;
    program_.shell().call_function("ui", body, [&answer](Result<Json> result) { answer.emplace(std::move(result)); });
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    while (!answer && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    if (!answer) return orvi::error("the chrome page did not answer");
    return std::move(*answer);
  }

  // Round trips of the cheap command since the last call, in milliseconds.
  std::vector<double> take_round_trips() {
    std::vector<double> times;
    for (std::size_t i = 1; i < arrivals_.size(); ++i) {
      times.push_back(std::chrono::duration<double, std::milli>(arrivals_[i] - arrivals_[i - 1]).count());
    }
    arrivals_.clear();
    return times;
  }

 private:
  std::vector<Clock::time_point> arrivals_;
  orvi::bench::ProgramApp program_;  // after the arrivals, which its handler fills
};

double percentile(std::vector<double> times, double q) {
  std::sort(times.begin(), times.end());
  return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
}

void print_row(const char* what, const std::vector<double>& times, const std::string& note) {
  std::printf("  %-7s p50 %.3f ms  p99 %.3f ms  (%zu round trips%s)\n", what, percentile(times, 0.50),
              percentile(times, 0.99), times.size(), note.c_str());
}

int run() {
  orvi::test::FakeCloud cloud;
  // A service some way off: every theme read takes a while to answer.
  cloud.on("GET", "/api/theme", [](const orvi::test::CloudRequest&) {
    std::this_thread::sleep_for(SERVICE_DELAY);
    return orvi::test::CloudReply::json({{"theme_name", "nord"}});
  });

  orvi::bench::ProgramApp::before_gtk();
  gtk_init();
  Browser browser(cloud.base_url());
  orvi::StoredAuthSession session;
  session.server_url = cloud.base_url();
  session.user.username = "alice";
  session.access_token = "bench-token";
  if (auto saved = orvi::save_session(browser.app(), session); !saved) {
    std::fprintf(stderr, "cannot store the session: %s\n", saved.error().c_str());
    return 1;
  }
  if (!browser.open_chrome()) {
    std::fprintf(stderr, "the chrome page did not open\n");
    return 1;
  }
  // Warm-up: the page's first calls and the first connections.
  (void)browser.call(idle_script());
  (void)browser.take_round_trips();

  std::vector<double> idle;
  std::vector<double> loaded;
  int answered = 0;
  int themes = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    if (auto done = browser.call(idle_script()); !done) {
      std::fprintf(stderr, "idle round failed: %s\n", done.error().c_str());
      return 1;
    }
    auto idle_round = browser.take_round_trips();
    idle.insert(idle.end(), idle_round.begin(), idle_round.end());

    auto outcome = browser.call(loaded_script());
    if (!outcome) {
      std::fprintf(stderr, "loaded round failed: %s\n", outcome.error().c_str());
      return 1;
    }
    auto loaded_round = browser.take_round_trips();
    loaded.insert(loaded.end(), loaded_round.begin(), loaded_round.end());
    answered += (*outcome)["answered"].get<int>();
    themes += (*outcome)["themes"].get<int>();
    if (!(*outcome)["failures"].empty()) std::printf("  failures: %s\n", (*outcome)["failures"].dump().c_str());
  }
  if (idle.empty() || loaded.empty()) {
    std::fprintf(stderr, "no round trips were timed\n");
    return 1;
  }

  const int expected = CLOUD_CALLS * ROUNDS;
  print_row("idle", idle, ", the floor");
  print_row("loaded", loaded,
            ", while " + std::to_string(CLOUD_CALLS) + " sync_server_theme calls wait " +
                std::to_string(SERVICE_DELAY.count()) + " ms each on the service");
  const double ratio = percentile(loaded, 0.99) / percentile(idle, 0.99);
  std::printf("  p99 loaded / idle %.2fx (goal at most %.1fx): %s\n", ratio, GOAL, ratio <= GOAL ? "met" : "NOT met");
  std::printf("  cloud calls answered %d of %d, %d with the account's theme (%d rounds)\n", answered, expected, themes,
              ROUNDS);
  std::fflush(stdout);
  return answered == expected && themes == expected ? 0 : 1;
}

}  // namespace

int main(int, char** argv) {
  try {
    if (const auto status = orvi::bench::restart_in_fresh_folders(argv)) return *status;
    // Ends at once: the tasks and views need no orderly teardown for figures.
    std::_Exit(run());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
}
