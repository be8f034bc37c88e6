// The memory floor of the tab benchmark: bare WebKitGTK with the engine's and
// GTK's defaults, whatever the display, every page composited.

#include "bench/tabs/bare_tab_side.h"
#include "bench/tabs/run_env.h"

namespace {

class DefaultFloor final : public orvi::bench::BareTabSide {
 public:
  DefaultFloor() : BareTabSide({}) {}
  static void before_gtk() {}
};

}  // namespace

int main() { return orvi::bench::tab_bench_main<DefaultFloor>(); }
