#include "app/browser_hooks.h"

namespace orvi {

BrowserHooks make_browser_hooks() {
  BrowserHooks hooks;
  return hooks;
}

}  // namespace orvi
