/*
 * Reads and writes the payload of a new highlight. Reading is driven by a table that ties each key
 * to its member, to whether it is required and to the way its value is read; writing sets the same
 * keys by hand in the same order. A new member therefore needs a row in the table and a line in
 * to_json.
 */
#include "highlights/create_payload.h"

#include "app/record_reader.h"

namespace orvi {
namespace {

using Reader = RecordReader;
using Payload = CreateHighlightPayload;

// The order of the rows matters: in an array a value is known only by its place, so moving a row
// changes what existing arrays mean.
constexpr Field<Payload> PAYLOAD_FIELDS[] = {
    {"page_url", true, [](Reader& r, Payload& p) { return r.text(p.page_url); }},
    {"page_title", false, [](Reader& r, Payload& p) { return r.text(p.page_title); }},
    {"quote_text", true, [](Reader& r, Payload& p) { return r.text(p.quote_text); }},
    {"prefix_text", false, [](Reader& r, Payload& p) { return r.text(p.prefix_text); }},
    {"suffix_text", false, [](Reader& r, Payload& p) { return r.text(p.suffix_text); }},
    {"xpath", false, [](Reader& r, Payload& p) { return r.text(p.xpath); }},
    {"start_offset", false, [](Reader& r, Payload& p) { return r.integer(p.start_offset); }},
    {"end_offset", false, [](Reader& r, Payload& p) { return r.integer(p.end_offset); }},
    {"color", false, [](Reader& r, Payload& p) { return r.text_or_null(p.color); }},
    {"note", false, [](Reader& r, Payload& p) { return r.text_or_null(p.note); }},
    {"auto_summarize", false,
     [](Reader& r, Payload& p) {
       return r.nullable(p.auto_summarize, [](Reader& rr, bool& b) { return rr.boolean(b); });
     }},
};
constexpr RecordShape<Payload> PAYLOAD{"CreateHighlightPayload", PAYLOAD_FIELDS};
// An array must reach `quote_text`; its error names the whole record.
constexpr std::size_t PAYLOAD_MIN_VALUES = 3;

// An empty optional becomes JSON null, so its key is still written.
template <class T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json();
}

}  // namespace

Json to_json(const CreateHighlightPayload& payload) {
  Json out = Json::object();
  out["page_url"] = payload.page_url;
  out["page_title"] = payload.page_title;
  out["quote_text"] = payload.quote_text;
  out["prefix_text"] = payload.prefix_text;
  out["suffix_text"] = payload.suffix_text;
  out["xpath"] = payload.xpath;
  out["start_offset"] = payload.start_offset;
  out["end_offset"] = payload.end_offset;
  out["color"] = or_null(payload.color);
  out["note"] = or_null(payload.note);
  out["auto_summarize"] = or_null(payload.auto_summarize);
  return out;
}

Result<CreateHighlightPayload> read_create_payload(const Json& value) {
  auto reader = RecordReader::of(value);
  CreateHighlightPayload payload;
  // An array may hold 3 to 11 values: ["a", "b", "c"] gives the address, title and quote and
  // leaves the rest at their defaults. The title can be missing from an object but not from an
  // array, as it stands before the quote. After a failure the partly filled payload is discarded
  // and only the reader's error is passed on.
  if (!reader.record_or_values(payload, PAYLOAD, PAYLOAD_MIN_VALUES, PAYLOAD.fields.size())) {
    return error(reader.error());
  }
  return payload;
}

}  // namespace orvi
