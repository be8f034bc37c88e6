/*
 * Carries the theme name between the account on the service and the stored session. Both
 * directions load the session first, make one authenticated request with a client of their own,
 * and store the theme only after the service has answered well. The session loaded at the start is
 * handed to store_session_theme, which drops the change if another sign-in has taken its place.
 */
#include "auth/theme_sync.h"

#include "app/app.h"
#include "auth/cloud_api.h"
#include "auth/http_status.h"
#include "auth/session_file.h"
#include "common/text.h"

namespace orvi {
namespace {

constexpr std::string_view THEME_PATH = "/api/theme";

// What a theme of the user's own is drawn with.
std::string custom_theme(const Json& settings) {
  if (settings.is_object()) {
    // The dark theme comes first, and the light one is tried only when the dark key is absent. A
    // dark key that holds a non-string, such as null, ends the search and gives "dark".
    for (const char* key : {"last_dark_theme", "last_light_theme"}) {
      auto it = settings.find(key);
      if (it == settings.end()) continue;
      if (it->is_string()) return it->get<std::string>();
      break;
    }
  }
  return "dark";
}

std::optional<std::string> theme_of(const Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  auto name = reply.find("theme_name");
  if (name == reply.end() || !name->is_string()) return std::nullopt;
  const std::string trimmed(trim(name->get_ref<const std::string&>()));
  if (trimmed.empty()) return std::nullopt;
  if (trimmed != "custom") return trimmed;
  auto settings = reply.find("custom_settings");
  // A custom theme without the custom_settings key gives none, but one whose settings are null or
  // empty still gives "dark".
  if (settings == reply.end()) return std::nullopt;
  return custom_theme(*settings);
}

}  // namespace

std::optional<std::string> fetch_theme_with_session(const App& app, const StoredAuthSession& session) {
  auto client = per_call_client();
  if (!client) return std::nullopt;
  auto request = apply_auth_headers(cloud_request("GET", cloud_url(app, THEME_PATH)), session);
  if (!request) return std::nullopt;
  auto response = (*client)->send(*request);
  if (!response || !response->success()) return std::nullopt;
  auto body = response->text();
  if (!body) return std::nullopt;
  // Without exceptions, malformed JSON parses to a discarded value, which is no object, so
  // theme_of answers none.
  return theme_of(Json::parse(*body, nullptr, /*allow_exceptions=*/false));
}

Result<std::string> sync_server_theme(App& app) {
  auto session = load_session(app);
  if (!session) return error(std::string(NOT_SIGNED_IN));
  auto theme = fetch_theme_with_session(app, *session);
  if (!theme) return error("Failed to fetch theme from Nimbrel");
  store_session_theme(app, *session, *theme);
  // The fetched theme is returned even when it could not be stored.
  return *theme;
}

Status push_server_theme(App& app, const std::string& theme_name) {
  auto session = load_session(app);
  if (!session) return error(std::string(NOT_SIGNED_IN));
  auto client = per_call_client();
  if (!client) return Error{client.error()};
  auto request =
      apply_auth_headers(json_request("POST", cloud_url(app, THEME_PATH), Json{{"theme_name", theme_name}}), *session);
  if (!request) return Error{request.error()};
  request->headers.emplace_back("Origin", app.cloud_base_url);
  auto response = (*client)->send(*request);
  if (!response) return error("Failed to update Nimbrel theme: " + response.error());
  if (!response->success()) return error("Nimbrel returned HTTP " + status_text(response->status));
  // Reached only after a success status, so a refused choice leaves the stored theme as it was.
  store_session_theme(app, *session, theme_name);
  return {};
}

}  // namespace orvi
