/*
 * Parses the page's message, picks a handler by its `type` and builds the reply. Handlers that
 * need an id or a payload check it first, then call the cloud service and turn its error into a
 * failed reply. After a successful create, update or delete they post an event to the chrome.
 * Look-ups, creations and deletions can also hand back a change for the page's counts; an update
 * never does.
 */
#include "highlights/bridge_requests.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/app.h"
#include "auth/cloud_api.h"
#include "browser/browser_state.h"
#include "browser/new_tab_links.h"
#include "common/text.h"
#include "highlights/highlights_api.h"
#include "highlights/page_address.h"

namespace orvi {
namespace {

// A brace list made only of pairs that start with a string becomes a JSON object; the replies
// below rely on this too.
SortedJson failure(std::string text) { return {{"ok", false}, {"error", std::move(text)}}; }

// The chrome hears of it from the main thread, before the page's reply,
// which is posted after it.
void emit_to_chrome(App& app, std::string name, SortedJson payload) {
  app.shell.post_to_main([&app, name = std::move(name), payload = Json(std::move(payload))] {
    (void)app.shell.emit_to_ui(name, payload);
  });
}

// The payload is empty, so the event says that something changed but not which highlight.
void tell_chrome_highlights_changed(App& app) { emit_to_chrome(app, "highlights-updated", SortedJson::object()); }

// A member of another type counts as absent, so a `color` of null and no `color` read alike. A
// value that is no object has no members, which lets update() pass null for a missing payload.
std::optional<std::string> text_member(const SortedJson& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Only a JSON integer within signed 64 bits names a highlight; digits in a
// string, 12.0 and larger numbers name none.
std::optional<std::int64_t> highlight_id(const SortedJson& request) {
  const auto it = request.find("id");
  if (it == request.end()) return std::nullopt;
  // Has to be asked before is_number_integer, which is true of unsigned numbers as well:
  // 9223372036854775808, one above the signed maximum, would otherwise slip through and turn
  // negative.
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(value);
  }
  if (it->is_number_integer()) return it->get<std::int64_t>();
  return std::nullopt;
}

// A member of the cloud service's reply, null when it has none.
SortedJson member_or_null(const Json& reply, const char* key) {
  if (!reply.is_object()) return nullptr;
  const auto it = reply.find(key);
  return it == reply.end() ? SortedJson(nullptr) : SortedJson(*it);
}

SortedJson get_state(App& app) {
  const BrowserState state = load_state(app);
  // Having no session is a state to report here, not a failure.
  const bool signed_in = ensure_session(app).has_value();
  return {{"ok", true},
          {"state",
           {{"serverUrl", app.cloud_base_url},
            {"defaultColor", state.highlight_default_color},
            {"autoSummarize", state.highlight_auto_summarize},
            {"enabled", state.highlight_enabled},
            {"loggedIn", signed_in}}}};
}

// Each reply holds `highlights`, so the page finds a list even when signed out or when the look-up
// failed. Being signed out still answers `ok` true; only a failed look-up answers false.
SortedJson list_page(App& app, const std::optional<std::string>& url) {
  if (!ensure_session(app)) return {{"ok", true}, {"highlights", SortedJson::array()}, {"loggedIn", false}};
  auto listed = list_highlights(app, url);
  if (!listed) return {{"ok", false}, {"highlights", SortedJson::array()}, {"error", listed.error()}};
  // Copied whatever its type; an empty list when the reply has none.
  SortedJson highlights = listed->is_object() && listed->contains("highlights") ? SortedJson(listed->at("highlights"))
                                                                                : SortedJson::array();
  return {{"ok", true}, {"highlights", std::move(highlights)}, {"loggedIn", true}};
}

// The change is made from the finished reply, whether the look-up succeeded or not.
BridgeOutcome get_page_highlights(App& app, const SortedJson& request) {
  const auto url = text_member(request, "url");
  BridgeOutcome outcome{list_page(app, url), std::nullopt};
  // Without an address it lists all of the user's highlights, no page's.
  if (url && !trim(*url).empty()) outcome.change = listed_change(*url, outcome.reply);
  return outcome;
}

BridgeOutcome create(App& app, const SortedJson& request) {
  const auto given = request.find("payload");
  if (given == request.end()) return {failure("Missing payload"), std::nullopt};
  auto payload = read_create_payload(Json(*given));
  if (!payload) return {failure("Invalid payload: " + payload.error()), std::nullopt};
  const BrowserState state = load_state(app);
  // The user's settings fill only what the page left open: an explicit false for the summary
  // stands, while an empty colour counts as none given.
  if (!payload->auto_summarize) payload->auto_summarize = state.highlight_auto_summarize;
  if (!payload->color || payload->color->empty()) payload->color = state.highlight_default_color;
  // Taken before the payload is moved away on the next line. create_highlight_full puts the page's
  // address through the same function, so the change names the page under the address that was
  // sent to the cloud service.
  std::string address = page_address(payload->page_url);
  auto created = create_highlight_full(app, std::move(*payload));
  if (!created) return {failure(created.error()), std::nullopt};
  tell_chrome_highlights_changed(app);
  BridgeOutcome outcome{{{"ok", true},
                         {"highlight", member_or_null(*created, "highlight")},
                         {"summary", member_or_null(*created, "summary")}},
                        std::nullopt};
  const SortedJson& highlight = outcome.reply.at("highlight");
  // The service may answer without a highlight, or with one that has no id. The reply is still
  // `ok`, but there is nothing to tell the counts.
  if (highlight.is_object() && highlight.contains("id")) {
    outcome.change =
        PageListChange{PageListChange::Kind::Created, std::move(address), {highlight_id_text(highlight["id"])}};
  }
  return outcome;
}

SortedJson update(App& app, const SortedJson& request) {
  const auto id = highlight_id(request);
  if (!id) return failure("Missing highlight id");
  const auto payload = request.find("payload");
  const SortedJson change = payload == request.end() ? SortedJson(nullptr) : *payload;
  // What text_member does not find is left out of the request to the service and so is not part of
  // the update. An empty string is found and sent, so a `note` of "" differs from a `note` of
  // null.
  auto updated = update_highlight(app, *id, text_member(change, "color"), text_member(change, "note"));
  if (!updated) return failure(updated.error());
  tell_chrome_highlights_changed(app);
  return {{"ok", true}, {"highlight", member_or_null(*updated, "highlight")}};
}

// The request names no page, so the change carries an empty address and the id alone. `deletedId`
// repeats the id asked for, not a value from the service's reply.
BridgeOutcome remove(App& app, const SortedJson& request) {
  const auto id = highlight_id(request);
  if (!id) return {failure("Missing highlight id"), std::nullopt};
  auto deleted = delete_highlight(app, *id);
  if (!deleted) return {failure(deleted.error()), std::nullopt};
  tell_chrome_highlights_changed(app);
  return {{{"ok", true}, {"deletedId", *id}}, PageListChange{PageListChange::Kind::Deleted, {}, {std::to_string(*id)}}};
}

// Answers `ok` as soon as the opening is posted; how it turns out does not reach the page. Without
// a `url` text it opens the service's own highlights page.
SortedJson open_cloud(App& app, const SortedJson& request) {
  const std::string address = text_member(request, "url").value_or(app.cloud_base_url + "/highlights");
  app.shell.post_to_main([&app, address] { open_in_new_tab(app, address); });
  return {{"ok", true}};
}

}  // namespace

BridgeOutcome carry_out_bridge_message(App& app, std::string_view message) {
  SortedJson request;
  try {
    request = SortedJson::parse(message);
  } catch (const SortedJson::parse_error& e) {
    return {failure("Invalid request: " + std::string(e.what())), std::nullopt};
  }
  // Valid JSON without a text `type`, even a bare number or an array, gives the empty action and
  // ends at "Unknown highlight action" below.
  const std::string action = text_member(request, "type").value_or("");
  if (action == "GET_STATE") return {get_state(app), std::nullopt};
  if (action == "GET_PAGE_HIGHLIGHTS") return get_page_highlights(app, request);
  if (action == "CREATE_HIGHLIGHT") return create(app, request);
  if (action == "UPDATE_HIGHLIGHT") return {update(app, request), std::nullopt};
  if (action == "DELETE_HIGHLIGHT") return remove(app, request);
  if (action == "OPEN_CLOUD") return {open_cloud(app, request), std::nullopt};
  return {failure("Unknown highlight action"), std::nullopt};
}

// Drops the change, so a caller that keeps the pages' counts needs carry_out_bridge_message.
SortedJson dispatch_bridge_message(App& app, std::string_view message) {
  return carry_out_bridge_message(app, message).reply;
}

}  // namespace orvi
