// The decoding of a page's scheme message, fed any address text: the address
// parser and the query decoder must answer, never crash, a decoded query
// encodes back to the same pairs, and an address's written form reads back as
// itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/form_query.h"
#include "common/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto pairs = orvi::decode_form_query(text);
  if (orvi::decode_form_query(orvi::encode_form_query(pairs)) != pairs) std::abort();
  (void)orvi::first_value(pairs, "title");

  auto url = orvi::parse_url(text);
  if (!url) return 0;
  if (url->query) (void)orvi::decode_form_query(*url->query);
  // The history and the chrome keep the written form: read again, it must be
  // the same address.
  const auto again = orvi::parse_url(url->href);
  if (!again || again->href != url->href) std::abort();
  return 0;
}
