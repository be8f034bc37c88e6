// The speed floor of the tab benchmark: bare WebKitGTK drawn as the browser
// draws. GTK's renderer and the tabs' compositing come from the browser's own
// choice, made from the display's GL before GTK starts; the chrome page is
// never composited, as in the browser.

#include "bench/tabs/bare_tab_side.h"
#include "bench/tabs/run_env.h"
#include "shell/gtk/rendering_setup.h"

namespace {

orvi::shell::RenderingChoice& rendering() {
  static orvi::shell::RenderingChoice chosen;
  return chosen;
}

class DrawnAsBrowserFloor final : public orvi::bench::BareTabSide {
 public:
  DrawnAsBrowserFloor() : BareTabSide({.chrome = false, .tabs = rendering().accelerated_tabs}) {}
  static void before_gtk() { rendering() = orvi::shell::gtk::prepare_rendering(); }
};

}  // namespace

int main() { return orvi::bench::tab_bench_main<DrawnAsBrowserFloor>(); }
