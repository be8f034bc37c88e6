#include "highlights/highlights_api.h"

#include "app/app.h"
#include "auth/auth_state.h"
#include "auth/cloud_api.h"
#include "common/text.h"
#include "highlights/page_address.h"

namespace orvi {
namespace {

constexpr std::string_view HIGHLIGHTS_PATH = "/api/highlights";

struct CloudCall {
  std::string method;
  std::string path;
  QueryPairs query;
  std::optional<Json> body;
  // What the failure to read a successful reply is called.
  std::string_view invalid_reply;
};

bool changes_data(const std::string& method) { return method != "GET"; }

// A successful reply with an empty body has no value of its own: `on_blank`
// answers it, else the body must be one JSON value.
Result<Json> call_cloud(App& app, const CloudCall& call, const std::optional<Json>& on_blank = std::nullopt) {
  const auto session = ensure_session(app);
  if (!session) return error(std::string(NOT_AUTHENTICATED));
  const HttpClient& client = *app.auth.client;

  const std::string url = cloud_url(app, call.path, call.query);
  auto authorised = apply_auth_headers(
      call.body ? json_request(call.method, url, *call.body) : cloud_request(call.method, url), *session);
  if (!authorised) return Error{authorised.error()};
  if (changes_data(call.method)) authorised->headers.emplace_back("Origin", app.cloud_base_url);

  auto response = client.send(*authorised);
  if (!response) return error(failed_to_reach(app, response.error()));
  // A body that broke off counts as none for a failure; a success whose
  // reply did not arrive whole (too large, say) has no value to answer.
  const auto text = response->text();
  const std::string body = text.ok() ? response->body : std::string();
  if (!response->success()) return error(extract_api_error(response->status, body));
  if (!text) return error(std::string(call.invalid_reply) + ": " + text.error());
  if (on_blank && trim(body).empty()) return *on_blank;
  try {
    return Json::parse(body);
  } catch (const Json::exception& e) {
    return error(std::string(call.invalid_reply) + ": " + e.what());
  }
}

std::string highlight_path(std::int64_t id) { return std::string(HIGHLIGHTS_PATH) + "/" + std::to_string(id); }

}  // namespace

// Highlights belong to a page's address without its fragment, whoever asks
// (the highlighter, the chrome's lists, a selection sent from a private tab):
// a page opened at one of its own links has the highlights of the page.
Result<Json> list_highlights(App& app, const std::optional<std::string>& url) {
  QueryPairs query;
  if (url) {
    const std::string_view trimmed = trim(*url);
    if (!trimmed.empty()) query.emplace_back("url", page_address(trimmed));
  }
  return call_cloud(
      app, {"GET", std::string(HIGHLIGHTS_PATH), std::move(query), std::nullopt, "Invalid highlights response"});
}

Result<Json> create_highlight_full(App& app, CreateHighlightPayload payload) {
  payload.page_url = page_address(payload.page_url);
  return call_cloud(app,
                    {"POST", std::string(HIGHLIGHTS_PATH), {}, to_json(payload), "Invalid create highlight response"});
}

Result<Json> create_highlight(App& app, std::string url, std::string title, std::string text,
                              std::optional<std::string> color, std::optional<std::string> note,
                              std::optional<bool> auto_summarize) {
  CreateHighlightPayload payload;
  payload.page_url = std::move(url);
  payload.page_title = std::move(title);
  payload.quote_text = std::move(text);
  payload.color = std::move(color);
  payload.note = std::move(note);
  payload.auto_summarize = auto_summarize;
  return create_highlight_full(app, std::move(payload));
}

Result<Json> update_highlight(App& app, std::int64_t id, const std::optional<std::string>& color,
                              const std::optional<std::string>& note) {
  Json change = Json::object();
  if (color) change["color"] = *color;
  if (note) change["note"] = *note;
  return call_cloud(app, {"PATCH", highlight_path(id), {}, std::move(change), "Invalid update highlight response"});
}

Result<Json> delete_highlight(App& app, std::int64_t id) {
  Json deleted = Json::object();
  deleted["deletedId"] = id;
  deleted["ok"] = true;
  return call_cloud(app, {"DELETE", highlight_path(id), {}, std::nullopt, "Invalid delete highlight response"},
                    deleted);
}

Result<Json> summarize_page_highlights(App& app, const std::string& url, const std::optional<std::string>& style,
                                       const std::optional<std::string>& language) {
  Json body = Json::object();
  body["language"] = language.value_or("en");
  body["page_url"] = page_address(url);
  body["scope_type"] = "page";
  body["style"] = style.value_or("concise");
  return call_cloud(
      app, {"POST", std::string(HIGHLIGHTS_PATH) + "/summarize", {}, std::move(body), "Invalid summarize response"});
}

Result<Json> highlights_status(App& app) {
  return call_cloud(
      app, {"GET", std::string(HIGHLIGHTS_PATH) + "/status", {}, std::nullopt, "Invalid highlights status response"});
}

}  // namespace orvi
