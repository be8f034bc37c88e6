// The browser's own start-up, watched: prints "loaded" when the chrome page
// has finished loading and ends. With "--roundtrip N" it then times N command
// round trips from the chrome page (invoke, host, reply) and prints p50/p99.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/run.h"
#include "bench/startup/roundtrip_script.h"
#include "shell/gtk/gtk_shell.h"

int main(int argc, char** argv) {
  static int calls = 0;
  if (argc == 3 && std::string(argv[1]) == "--roundtrip") calls = std::atoi(argv[2]);
  orvi::run({.chrome_loaded = [](orvi::App& app) {
    std::puts("loaded");
    std::fflush(stdout);
    if (calls <= 0) std::_Exit(0);
    auto& shell = dynamic_cast<orvi::shell::gtk::GtkShell&>(app.shell);
    shell.call_function("ui", orvi::bench::roundtrip_script(calls), [](orvi::Result<orvi::Json> times) {
      if (!times || !times->is_array() || times->empty()) {
        std::fprintf(stderr, "round trip failed: %s\n", times ? times->dump().c_str() : times.error().c_str());
        std::_Exit(1);
      }
      orvi::bench::print_percentiles("browser", *times);
      std::_Exit(0);
    });
  },
             .command_invoked = {}});
}
