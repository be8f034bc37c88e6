#pragma once

#include <nlohmann/json.hpp>

namespace orvi {

// Every value that crosses the command channel, every event payload and every
// stored record keeps its members in the order they were written: replies and
// files have a fixed member order, event payloads are written alphabetically.
using Json = nlohmann::ordered_json;

}  // namespace orvi
