// One read-change-write of a full browser state through update_state, beside
// the floor of the same work done bare: parse the file into a JSON document,
// flip the same flag, write it out pretty and replace the file the same way.
// The floor's document is nlohmann::json, the cheapest parse and write the
// library offers (its objects sort their keys, which the file's fixed member
// order does not allow): the browser is measured against the fastest bare
// form of its work.

#include <glib.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "browser/browser_state.h"
#include "common/c_ptr.h"
#include "fixtures/app_parts.h"
#include "shell/fake/fake_shell.h"

namespace {

using Clock = std::chrono::steady_clock;
using orvi::BrowserState;

constexpr int WARM_UP = 50;
constexpr int ROUNDS = 1000;

BrowserState full_state() {
  BrowserState s;
  for (int i = 0; i < 50; ++i)
    s.history.push_back("https://site" + std::to_string(i) + ".example.com/articles/" + std::to_string(i * 7919) +
                        "?ref=home");
  s.last_url = s.history.front();
  for (int i = 0; i < 1000; ++i) {
    s.bookmarks.push_back(
        {"Bookmark number " + std::to_string(i) + " \u2013 a page worth keeping",
         "https://bookmarks" + std::to_string(i % 97) + ".example.org/path/to/page-" + std::to_string(i)});
  }
  for (int i = 0; i < 30; ++i) {
    const auto name = "file-" + std::to_string(i) + ".pdf";
    s.downloads.push_back({name, "https://downloads.example.net/" + name, "/home/user/Downloads/" + name, "finished"});
  }
  for (int i = 0; i < 200; ++i) {
    s.saved_tabs.push_back({"tab-" + std::to_string(i + 1), "Tab title " + std::to_string(i),
                            "https://tabs.example.com/" + std::to_string(i), i % 10 == 0, i % 7 == 0});
  }
  s.active_tab_id = "tab-1";
  s.user_agent = "Mozilla/5.0 (X11; Linux x86_64) Custom/1.0";
  s.theme = "dark";
  s.background = orvi::DashboardBackground{true, "aurora", "https://cloud.example.com/bg.png", 12.5, 80};
  for (int i = 0; i < 100; ++i) {
    auto& kinds = s.site_permissions["https://origin" + std::to_string(i) + ".example.com"];
    kinds["camera"] = "allow";
    kinds["microphone"] = i % 2 == 0 ? "block" : "ask";
    if (i % 3 == 0) kinds["geolocation"] = "allow";
    if (i % 5 == 0) kinds["notifications"] = "block";
  }
  for (int i = 0; i < 10; ++i) {
    const auto domain = "cached" + std::to_string(i) + ".example.com";
    s.cached_css_domains.push_back(domain);
    s.cached_sites[domain] = {3, 5, 12, 123456};
  }
  return s;
}

struct Figures {
  double p50;
  double p99;
};

Figures figures(std::vector<double> micros) {
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) {
    return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))];
  };
  return {at(0.50), at(0.99)};
}

double time_micros(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

std::string read_whole(const std::filesystem::path& file) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) return {};
  const orvi::GCharPtr owned(contents);
  return std::string(contents, length);
}

void replace_file(const std::filesystem::path& file, const std::string& text) {
  const auto flags = static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE);
  (void)g_file_set_contents_full(file.c_str(), text.data(), static_cast<gssize>(text.size()), flags, 0666, nullptr);
}

void print_row(const char* what, Figures state, Figures floor) {
  std::printf("%-34s %9.1f %9.1f   %9.1f %9.1f   %5.2fx %5.2fx\n", what, state.p50, state.p99, floor.p50, floor.p99,
              state.p50 / floor.p50, state.p99 / floor.p99);
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvi-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path root = pattern;

  orvi::shell::FakeShell shell;
  orvi::shell::FakePaths paths(root);
  orvi::test::AppParts parts(shell, paths);
  orvi::App& app = parts.app();

  orvi::save_state(app, full_state());
  const auto file = root / "app.orvi.browser" / "browser_state.json";
  const auto floor_file = root / "app.orvi.browser" / "floor.json";
  const std::string text = read_whole(file);
  replace_file(floor_file, text);

  // A change as small as a command's: one flag flipped, so that every round
  // has a file to write.
  const auto change = [](BrowserState& s) { s.bookmarks_bar_visible = !s.bookmarks_bar_visible; };

  // The floor's change, the same flag flipped in a bare document.
  const auto floor_change = [](nlohmann::json& doc) {
    doc["bookmarks_bar_visible"] = !doc["bookmarks_bar_visible"].get<bool>();
  };

  std::vector<double> state_full, floor_full, state_memory, floor_memory;
  for (int i = 0; i < WARM_UP + ROUNDS; ++i) {
    // Interleaved, so both see the same disk and cache conditions.
    const double ours = time_micros([&] { (void)orvi::update_state(app, change); });
    const double bare = time_micros([&] {
      auto doc = nlohmann::json::parse(read_whole(floor_file));
      floor_change(doc);
      replace_file(floor_file, doc.dump(2));
    });
    const double ours_in_memory = time_micros([&] {
      auto state = orvi::parse_state(text);
      change(*state);
      const auto out = orvi::to_json(*state).dump(2);
      if (out.empty()) std::abort();
    });
    const double bare_in_memory = time_micros([&] {
      auto doc = nlohmann::json::parse(text);
      floor_change(doc);
      const auto out = doc.dump(2);
      if (out.empty()) std::abort();
    });
    if (i < WARM_UP) continue;
    state_full.push_back(ours);
    floor_full.push_back(bare);
    state_memory.push_back(ours_in_memory);
    floor_memory.push_back(bare_in_memory);
  }

  std::printf("browser_state.json: %zu bytes; %d rounds (microseconds); floor: nlohmann::json (sorted keys)\n",
              text.size(), ROUNDS);
  std::printf("%-34s %9s %9s   %9s %9s   %6s %6s\n", "", "p50", "p99", "floor p50", "floor p99", "p50", "p99");
  print_row("update_state (read, change, write)", figures(state_full), figures(floor_full));
  print_row("  of which parse + serialise", figures(state_memory), figures(floor_memory));

  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}
