// One keystroke in the address bar to its suggestions laid out, in the real
// browser with the real chrome: 1,000 bookmarks, 50 history entries and 100
// open tabs restored from the state file. The floor is the same keystroke sent
// to a bare text field in the same page that draws one row of text.
//
// Each keystroke is one call into the chrome page, timed on the host's clock
// (the page's clock ticks in whole milliseconds): it sets the field's text,
// sends the input event, and forces style and layout of what it changed.

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/run.h"
#include "common/json.h"
#include "config/app_context.h"
#include "fixtures/user_folders.h"
#include "shell/gtk/gtk_shell.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BOOKMARKS = 1000;
constexpr int HISTORY = 50;
constexpr int TABS = 100;
constexpr int WARM_UP = 40;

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

constexpr const char* READY = R"(
  return document.querySelectorAll('#tabs-container [data-tab-id]').length;)";

constexpr const char* MAKE_FLOOR_FIELD = R"(
  const field = document.createElement('input');
  field.id = 'bench-floor-input';
  const row = document.createElement('div');
  row.id = 'bench-floor-row';
  field.addEventListener('input', () => { row.textContent = field.value; });
  document.body.append(field, row);
  document.getElementById('search-input').focus();
  return true;)";

std::string keystroke(const char* field, const char* drawn, const std::string& text) {
  return "const f = document.getElementById('" + std::string(field) + "'); f.value = " + orvi::Json(text).dump() +
         "; f.dispatchEvent(new InputEvent('input', {bubbles: true})); document.getElementById('" + drawn +
         "').getBoundingClientRect(); return true;";
}

struct Run {
  orvi::shell::gtk::GtkShell* shell = nullptr;
  std::vector<std::string> texts = typed_texts();
  int rounds = 0;
  int done = 0;
  std::vector<double> browser, floor;
};

Run keys;

void finish();

// Alternates chrome and floor keystrokes so that both see the same machine.
void next_keystroke() {
  if (keys.done >= keys.rounds + WARM_UP) return finish();
  const auto& text = keys.texts[static_cast<std::size_t>(keys.done) % keys.texts.size()];
  const bool measured = keys.done >= WARM_UP;
  const auto t0 = Clock::now();
  keys.shell->call_function("ui", keystroke("search-input", "omnibox-suggestions", text), [=](orvi::Result<orvi::Json> a) {
    const auto t1 = Clock::now();
    if (!a) std::fprintf(stderr, "keystroke failed: %s\n", a.error().c_str()), std::_Exit(1);
    keys.shell->call_function("ui", keystroke("bench-floor-input", "bench-floor-row", text), [=](orvi::Result<orvi::Json> b) {
      const auto t2 = Clock::now();
      if (!b) std::fprintf(stderr, "floor keystroke failed: %s\n", b.error().c_str()), std::_Exit(1);
      if (measured) {
        keys.browser.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        keys.floor.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
      }
      ++keys.done;
      next_keystroke();
    });
  });
}

void print(const char* who, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const auto at = [&](double q) { return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))]; };
  std::printf("  %-8s p50 %.3f ms  p99 %.3f ms  max %.3f ms  (%zu keystrokes)\n", who, at(0.5), at(0.99),
              times.back(), times.size());
}

void finish() {
  print("browser", keys.browser);
  print("floor", keys.floor);
  std::fflush(stdout);
  std::_Exit(0);
}

void wait_for_restore() {
  keys.shell->call_function("ui", READY, [](orvi::Result<orvi::Json> count) {
    if (count && *count == orvi::Json(TABS)) {
      keys.shell->call_function("ui", MAKE_FLOOR_FIELD, [](orvi::Result<orvi::Json>) { next_keystroke(); });
      return;
    }
    g_timeout_add(
        50, [](gpointer) { return wait_for_restore(), G_SOURCE_REMOVE; }, nullptr);
  });
}

}  // namespace

int main(int argc, char** argv) {
  keys.rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
  const orvi::test::FreshUserFolders folders;
  write_state_file();
  orvi::run({.chrome_loaded =
                 [](orvi::App& app) {
                   keys.shell = &dynamic_cast<orvi::shell::gtk::GtkShell&>(app.shell);
                   wait_for_restore();
                 },
             .command_invoked = {}});
}
