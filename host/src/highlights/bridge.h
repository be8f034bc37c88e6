#pragma once

// The host's side of the highlights bridge: takes the highlighter's requests
// (whole, or in pieces joined here), carries each out on the task runtime and
// answers in the script world of the web view that sent it.

#include <memory>
#include <string>
#include <string_view>

#include "highlights/bridge_requests.h"
#include "highlights/page_highlight_counts.h"
#include "highlights/pending_chunks.h"

namespace orvi {

struct App;

// HIGHLIGHTS_REPLY_SCRIPT with the request id as a JSON string and the reply
// as compact JSON.
std::string highlights_reply_script(std::string_view req_id, const SortedJson& reply);

// One redevazezir://hl or hl-chunk address from the tab web view `label`, on
// the main thread. Returns at once: the request runs in a task, whose reply
// goes to `label` if that web view still exists, and what it changed of the
// page's highlights to `counts`. A request without `reqId` is dropped
// unanswered.
void handle_hl_navigation(App& app, PendingHlChunks& pending, std::shared_ptr<PageHighlightCounts> counts,
                          const std::string& label, const std::string& url, bool chunked);

}  // namespace orvi
