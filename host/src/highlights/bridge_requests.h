#pragma once

// What the highlighter asks of the host through the bridge, and the replies.

#include <string_view>

#include <nlohmann/json.hpp>

namespace orvi {

struct App;

// Replies keep their object members, the cloud service's included, in
// ascending key order.
using SortedJson = nlohmann::json;

// Carries out one request (the JSON text of the page's message) and answers
// its reply, which always holds `ok`; every failure is a reply with `ok`
// false and `error`. Runs on a worker: it may wait on the cloud service.
SortedJson dispatch_bridge_message(App& app, std::string_view message);

}  // namespace orvi
