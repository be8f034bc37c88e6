/*
 * Fetches the dashboard configuration with the stored session's credential and picks the
 * background out of it. A failed request, status, body or JSON parse ends in an error, while valid
 * JSON without a usable background yields the defaults.
 */
#include "auth/background_sync.h"

#include "app/app.h"
#include "auth/cloud_api.h"
#include "auth/http_status.h"
#include "auth/session_file.h"

namespace orvi {

Result<DashboardBackground> sync_server_background(App& app) {
  auto session = load_session(app);
  // Unlike ensure_session, this does not fall back to a web sign-in.
  if (!session) return error(std::string(NOT_SIGNED_IN));
  auto client = per_call_client();
  if (!client) return Error{client.error()};
  auto request = apply_auth_headers(cloud_request("GET", cloud_url(app, "/api/dashboard/config")), *session);
  if (!request) return Error{request.error()};
  auto response = (*client)->send(*request);
  if (!response) return error("Failed to fetch background config: " + response.error());
  if (!response->success()) return error("Nimbrel returned HTTP " + status_text(response->status));
  auto body = response->text();
  if (!body) return Error{body.error()};
  const Json reply = Json::parse(*body, nullptr, /*allow_exceptions=*/false);
  if (reply.is_discarded()) return error(std::string(http_failure::DECODING));

  DashboardBackground background;
  // A bare array or null is valid JSON and gets this far, so it ends with the defaults.
  if (reply.is_object()) {
    // A background that does not read counts as none at all.
    if (auto it = reply.find("background"); it != reply.end()) {
      if (auto read = read_background(*it)) background = std::move(read).value();
    }
  }
  // An empty address does not start with a slash and stays empty.
  if (background.custom_url.starts_with('/')) background.custom_url = app.cloud_base_url + background.custom_url;
  return background;
}

}  // namespace orvi
