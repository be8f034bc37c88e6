// The browser's start-up with saved tabs, watched: writes a state file with 20
// saved tabs, starts the browser, and prints "loaded" when the chrome has
// restored them (its first switch to the restored active tab) and ends. The
// floor is bare_webkit loading the same chrome files.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/run.h"
#include "browser/browser_state.h"
#include "shell/gtk/gtk_paths.h"

namespace {

constexpr int SAVED_TABS = 20;

bool write_saved_tabs() {
  auto folder = orvi::shell::gtk::GtkPaths{}.app_data_dir();
  if (!folder) return false;
  std::error_code ignored;
  std::filesystem::create_directories(*folder, ignored);
  orvi::BrowserState state;
  for (int i = 1; i <= SAVED_TABS; ++i) {
    const std::string n = std::to_string(i);
    state.saved_tabs.push_back({"tab-" + n, "Saved page " + n, "https://site" + n + ".example/path/" + n, i == 1, false});
  }
  state.active_tab_id = "tab-" + std::to_string(SAVED_TABS);
  std::ofstream file(*folder / "browser_state.json");
  file << orvi::to_json(state).dump(2);
  return static_cast<bool>(file);
}

}  // namespace

int main() {
  if (!write_saved_tabs()) {
    std::fputs("cannot write the state file\n", stderr);
    return 1;
  }
  orvi::run({.chrome_loaded = {}, .command_invoked = [](orvi::App&, std::string_view command) {
    if (command != "switch_tab") return;
    std::puts("loaded");
    std::fflush(stdout);
    std::_Exit(0);
  }});
}
