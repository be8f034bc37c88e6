#pragma once

// CreateHighlightPayload: the record with which a highlight is created in the
// cloud service.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace orvi {

struct CreateHighlightPayload {
  std::string page_url;
  std::string page_title;
  std::string quote_text;
  std::string prefix_text;  // text just before the quote, for finding it again
  std::string suffix_text;  // text just after it
  std::string xpath;        // the node in which the quote starts
  std::int64_t start_offset = 0;
  std::int64_t end_offset = 0;
  std::optional<std::string> color;
  std::optional<std::string> note;
  std::optional<bool> auto_summarize;  // ask for a summary with the new highlight
  bool operator==(const CreateHighlightPayload&) const = default;
};

// All eleven members in their declared order, null for none.
Json to_json(const CreateHighlightPayload& payload);

// A page's payload: an object (unknown keys skipped; `page_url` and
// `quote_text` required, the rest defaulted) or an array of the values in
// member order. Fails with the JSON reader's text.
Result<CreateHighlightPayload> read_create_payload(const Json& value);

}  // namespace orvi
