#include "app/browser_hooks.h"

#include <memory>

#include "highlights/bridge.h"
#include "highlights/init_script.h"

namespace orvi {

BrowserHooks make_browser_hooks() {
  BrowserHooks hooks;
  // PENDING_HL_CHUNKS of this application, for as long as its hooks live.
  auto pending_chunks = std::make_shared<PendingHlChunks>();
  hooks.handle_hl_navigation = [pending_chunks](App& app, const std::string& label, const std::string& url,
                                                bool chunked) {
    handle_hl_navigation(app, *pending_chunks, label, url, chunked);
  };
  hooks.highlights_init_script = [] { return highlights_init_script(); };
  return hooks;
}

}  // namespace orvi
