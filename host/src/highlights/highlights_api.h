#pragma once

// The cloud service's highlights API. Every call runs on a worker (it waits
// on the service), goes through the shared client with the stored session's
// credential, and answers the service's JSON reply as it came or one text.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/result.h"
#include "highlights/create_payload.h"

namespace orvi {

struct App;

// All of the user's highlights, or those of one page when `url` is not blank.
// A page's highlights are those of its address without the fragment
// (page_address.h), here and in the create and summarize calls.
Result<Json> list_highlights(App& app, const std::optional<std::string>& url);

Result<Json> create_highlight_full(App& app, CreateHighlightPayload payload);

// A highlight of the selection the chrome was told of: no context, no path.
Result<Json> create_highlight(App& app, std::string url, std::string title, std::string text,
                              std::optional<std::string> color, std::optional<std::string> note,
                              std::optional<bool> auto_summarize);

// Sends only what is given; with neither, an empty change.
Result<Json> update_highlight(App& app, std::int64_t id, const std::optional<std::string>& color,
                              const std::optional<std::string>& note);

// A success without a body answers {"deletedId": id, "ok": true}.
Result<Json> delete_highlight(App& app, std::int64_t id);

// `style` "concise" and `language` "en" unless given.
Result<Json> summarize_page_highlights(App& app, const std::string& url, const std::optional<std::string>& style,
                                       const std::optional<std::string>& language);

Result<Json> highlights_status(App& app);

}  // namespace orvi
