#pragma once

// What the highlighter asks of the host through the bridge, and the replies.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "highlights/page_highlight_counts.h"

namespace orvi {

struct App;

// Replies keep their object members, the cloud service's included, in
// ascending key order.
using SortedJson = nlohmann::json;

// Carries out one request (the JSON text of the page's message) and answers
// its reply, which always holds `ok`; every failure is a reply with `ok`
// false and `error`. Runs on a worker: it may wait on the cloud service.
SortedJson dispatch_bridge_message(App& app, std::string_view message);

struct BridgeOutcome {
  SortedJson reply;
  // What the request did to the list of its page's highlights: a look-up, a
  // highlight saved or deleted.
  std::optional<PageListChange> change;
};
// The same, with that change.
BridgeOutcome carry_out_bridge_message(App& app, std::string_view message);

}  // namespace orvi
