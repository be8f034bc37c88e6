/*
 * Turns the joined reply text into a record by a table that ties each member name to the reader
 * for its field. Any failure gives none, so a partly filled record never reaches the caller.
 */
#include "browser/site_cache/captured_resources.h"

#include "app/record_reader.h"

namespace orvi {
namespace {

using Reader = RecordReader;

bool read_texts(Reader& r, std::vector<std::string>& out) {
  return r.list(out, [](Reader& element_reader, std::string& element) { return element_reader.text(element); });
}

// The row order is also the order in which a reply sent as an array gives its values, so moving or
// inserting a row changes how such a reply is read.
constexpr Field<CapturedDomResources> CAPTURE_FIELDS[] = {
    {"inline_css", false, [](Reader& r, CapturedDomResources& c) { return r.text(c.inline_css); }},
    {"links", false, [](Reader& r, CapturedDomResources& c) { return read_texts(r, c.links); }},
    {"inline_js", false, [](Reader& r, CapturedDomResources& c) { return read_texts(r, c.inline_js); }},
    {"js_links", false, [](Reader& r, CapturedDomResources& c) { return read_texts(r, c.js_links); }},
    {"asset_urls", false, [](Reader& r, CapturedDomResources& c) { return read_texts(r, c.asset_urls); }},
};
constexpr RecordShape<CapturedDomResources> CAPTURE{"CapturedDomResources", CAPTURE_FIELDS};

}  // namespace

std::optional<CapturedDomResources> parse_captured_resources(std::string_view text) {
  auto reader = RecordReader::parse(text);
  if (!reader) return std::nullopt;
  CapturedDomResources captured;
  if (!reader->record_or_values(captured, CAPTURE, 0)) return std::nullopt;
  return captured;
}

}  // namespace orvi
