// The browser's own side of the tab benchmark: the GTK shell with the
// application wired to it as the program wires it (the product's command
// table, the window `main` and the chrome `ui` from setup_application), and
// every tab opened through navigate_to.

#include <gtk/gtk.h>

#include "app/setup.h"
#include "bench/program_app.h"
#include "bench/tabs/run_env.h"
#include "bench/tabs/tab_plan.h"
#include "browser/active_tab.h"
#include "browser/open_page.h"
#include "config/build_config.h"

namespace {

using orvi::Error;
using orvi::Result;

class BrowserSide final : public orvi::bench::TabSide {
 public:
  BrowserSide() : program_(orvi::build::CLOUD_BASE_URL) {}

  // Draws as the program does: chosen from the display's GL before GTK starts.
  static void before_gtk() { orvi::bench::ProgramApp::before_gtk(); }

  Result<WebKitWebView*> open_window() override {
    if (auto set_up = orvi::setup_application(program_.app()); !set_up) return Error{set_up.error()};
    return view_of("ui");
  }

  Result<WebKitWebView*> open_in_tab(const std::string& tab_id, const std::string& url) override {
    if (auto opened = orvi::navigate_to(program_.app(), url, tab_id); !opened) return Error{opened.error()};
    return view_of(orvi::tab_label(tab_id));
  }

 private:
  Result<WebKitWebView*> view_of(const std::string& label) {
    WebKitWebView* view = program_.shell().web_view(label);
    if (view == nullptr) return orvi::error("no web view " + label);
    return view;
  }

  orvi::bench::ProgramApp program_;
};

}  // namespace

int main() { return orvi::bench::tab_bench_main<BrowserSide>(); }
