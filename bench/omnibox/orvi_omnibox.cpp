// One keystroke in the address bar to its suggestions laid out, in the real
// browser with the real chrome: 1,000 bookmarks, 50 history entries and 100
// open tabs restored from the state file. The floor is the same keystroke sent
// to a bare text field in the same page that draws one row of text.
//
// A keystroke sets the field's text, sends the input event and forces style
// and layout of what it changed. The page's clock ticks in whole
// milliseconds, so each figure is the mean of one keystroke repeated in a
// batch; the texts typed change from batch to batch.

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/run.h"
#include "bench/run_folders.h"
#include "common/json.h"
#include "config/app_context.h"
#include "shell/gtk/gtk_shell.h"

namespace {

constexpr int BOOKMARKS = 1000;
constexpr int HISTORY = 50;
constexpr int TABS = 100;

nlohmann::ordered_json state_with_many_entries() {
  nlohmann::ordered_json bookmarks = nlohmann::ordered_json::array();
  for (int i = 0; i < BOOKMARKS; ++i) {
    bookmarks.push_back({{"title", "Bookmark " + std::to_string(i) + " reading list"},
                         {"url", "https://bookmarks-" + std::to_string(i % 97) + ".test/page/" + std::to_string(i)}});
  }
  nlohmann::ordered_json history = nlohmann::ordered_json::array();
  for (int i = 0; i < HISTORY; ++i) history.push_back("https://history-" + std::to_string(i) + ".test/article");
  nlohmann::ordered_json tabs = nlohmann::ordered_json::array();
  for (int i = 1; i <= TABS; ++i) {
    tabs.push_back({{"id", "tab-" + std::to_string(i)},
                    {"title", "Open page " + std::to_string(i)},
                    {"url", "https://tab-" + std::to_string(i) + ".test/"},
                    {"pinned", false},
                    {"muted", false}});
  }
  return {{"history", history}, {"bookmarks", bookmarks}, {"saved_tabs", tabs}, {"active_tab_id", "tab-1"}};
}

void write_state_file() {
  const auto folder = std::filesystem::path(g_get_user_data_dir()) / orvi::BUNDLE_IDENTIFIER;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "browser_state.json") << state_with_many_entries().dump(2);
}

// What the user types, one character at a time, then deletes again: queries
// that match many entries (the list fills at once), a few, and none (every
// source is searched to its end).
std::vector<std::string> typed_texts() {
  std::vector<std::string> texts;
  for (const std::string word : {"reading", "bookmarks-42", "history-7", "tab-99", "nothing matches"}) {
    for (std::size_t n = 1; n <= word.size(); ++n) texts.push_back(word.substr(0, n));
    for (std::size_t n = word.size(); n-- > 0;) texts.push_back(word.substr(0, n));
  }
  return texts;
}

constexpr int BATCH = 10;

constexpr const char* READY = R"(
  return document.querySelectorAll('#tabs-container [data-tab-id]').length;)";

// Answers {browser: [...], floor: [...]}: per-keystroke means of each batch,
// sorted. The two fields take turns, batch by batch, so that both see the
// same machine.
constexpr const char* MEASURE = R"(
  const texts = __TEXTS__, batch = __BATCH__, rounds = __ROUNDS__;
  const floorField = document.createElement('input');
  const floorRow = document.createElement('div');
  floorField.addEventListener('input', () => { floorRow.textContent = floorField.value; });
  document.body.append(floorField, floorRow);
  const address = document.getElementById('search-input');
  const list = document.getElementById('omnibox-suggestions');
  address.focus();
  const type = (field, drawn, text) => {
    field.value = text;
    field.dispatchEvent(new InputEvent('input', {bubbles: true}));
    drawn.getBoundingClientRect();
  };
  const time = (field, drawn, text) => {
    const t0 = performance.now();
    for (let i = 0; i < batch; i++) type(field, drawn, i % 2 ? text : text.slice(0, -1));
    return (performance.now() - t0) / batch;
  };
  const browser = [], floor = [];
  for (let round = -1; round < rounds; round++) {
    for (const text of texts) {
      const b = time(address, list, text), f = time(floorField, floorRow, text);
      if (round >= 0) { browser.push(b); floor.push(f); }
    }
  }
  const rows = list.querySelectorAll('[role=option]').length;
  browser.sort((x, y) => x - y); floor.sort((x, y) => x - y);
  return {browser, floor, rows};)";

void print(const char* who, const orvi::Json& sorted) {
  const auto at = [&](double q) {
    return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))].get<double>();
  };
  std::printf("  %-8s p50 %.3f ms  p99 %.3f ms  per keystroke (%zu batches of %d, each figure a batch's mean)\n", who,
              at(0.5), at(0.99), sorted.size(), BATCH);
}

std::string measure_script(int rounds) {
  std::string script = MEASURE;
  const auto fill = [&script](std::string_view placeholder, const std::string& value) {
    script.replace(script.find(placeholder), placeholder.size(), value);
  };
  fill("__TEXTS__", orvi::Json(typed_texts()).dump());
  fill("__BATCH__", std::to_string(BATCH));
  fill("__ROUNDS__", std::to_string(rounds));
  return script;
}

orvi::shell::gtk::GtkShell* shell = nullptr;
int rounds = 3;

void measure() {
  shell->call_function("ui", measure_script(rounds), [](orvi::Result<orvi::Json> times) {
    if (!times || !times->contains("browser")) {
      std::fprintf(stderr, "measuring failed: %s\n", times ? times->dump().c_str() : times.error().c_str());
      std::_Exit(1);
    }
    print("browser", (*times)["browser"]);
    print("floor", (*times)["floor"]);
    std::fflush(stdout);
    std::_Exit(0);
  });
}

void wait_for_restore() {
  shell->call_function("ui", READY, [](orvi::Result<orvi::Json> count) {
    if (count && *count == orvi::Json(TABS)) return measure();
    g_timeout_add(
        50, [](gpointer) { return wait_for_restore(), G_SOURCE_REMOVE; }, nullptr);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = orvi::bench::restart_in_fresh_folders(argv)) return *status;
  if (argc > 1) rounds = std::max(1, std::atoi(argv[1]));
  write_state_file();
  orvi::run({.chrome_loaded =
                 [](orvi::App& app) {
                   shell = &dynamic_cast<orvi::shell::gtk::GtkShell&>(app.shell);
                   wait_for_restore();
                 },
             .command_invoked = {}});
}
