// A browser's writer of browser_state.json and nothing else, for tests that
// kill it at any moment: it takes the profile below FOLDER as the browser
// does at start-up, then sets the theme to "0", "1", "2"... (counting on
// from the theme it finds), one update after another, and prints each number
// once its update has returned. Runs until it is killed.
//
//   state_writer FOLDER          exit status 3: the profile is another's
//   state_writer FOLDER --start  takes the profile and ends

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/profile_lock.h"
#include "browser/browser_state.h"
#include "fixtures/app_parts.h"
#include "shell/fake/fake_shell.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path root = argv[1];
  orvi::shell::FakePaths paths(root);
  auto profile = orvi::take_profile(*paths.app_data_dir());
  if (!profile) {
    std::fprintf(stderr, "%s\n", profile.error().c_str());
    return 3;
  }
  if (argc == 3 && std::string(argv[2]) == "--start") return 0;

  orvi::shell::FakeShell shell;
  orvi::test::AppParts parts(shell, paths);
  orvi::App& app = parts.app();

  const auto theme = orvi::load_state(app).theme;
  for (long next = theme ? std::atol(theme->c_str()) + 1 : 0;; ++next) {
    (void)orvi::update_state(app, [next](orvi::BrowserState& s) { s.theme = std::to_string(next); });
    const std::string line = std::to_string(next) + "\n";
    if (write(STDOUT_FILENO, line.data(), line.size()) < 0) return 1;
  }
}
