// The strict reader of browser_state.json, fed any bytes: it must answer a
// record or an error, never crash; and what it accepts must be written in a
// form it reads back as the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "browser/browser_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto state = orvi::parse_state(text);
  if (!state) return 0;
  const auto written = orvi::to_json(*state).dump(2, ' ', false, orvi::Json::error_handler_t::replace);
  auto again = orvi::parse_state(written);
  if (!again) std::abort();  // the writer wrote what the reader refuses
  if (orvi::to_json(*again).dump() != orvi::to_json(*state).dump()) std::abort();
  return 0;
}
