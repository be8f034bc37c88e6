#include "highlights/bridge_requests.h"

#include <string>

#include "app/app.h"

namespace orvi {
namespace {

SortedJson failure(std::string text) { return {{"ok", false}, {"error", std::move(text)}}; }

// The chrome hears of it from the main thread, before the page's reply,
// which is posted after it.
void emit_to_chrome(App& app, std::string name, SortedJson payload) {
  app.shell.post_to_main([&app, name = std::move(name), payload = Json(std::move(payload))] {
    (void)app.shell.emit_to_ui(name, payload);
  });
}

SortedJson open_cloud(App& app, const SortedJson& request) {
  const auto url = request.find("url");
  const std::string address =
      url != request.end() && url->is_string() ? url->get<std::string>() : app.cloud_base_url + "/highlights";
  emit_to_chrome(app, "browser-open-tab", {{"url", address}});
  return {{"ok", true}};
}

}  // namespace

SortedJson dispatch_bridge_message(App& app, std::string_view message) {
  SortedJson request;
  try {
    request = SortedJson::parse(message);
  } catch (const SortedJson::parse_error& e) {
    return failure("Invalid request: " + std::string(e.what()));
  }
  const auto type = request.is_object() ? request.find("type") : request.end();
  const std::string action = type != request.end() && type->is_string() ? type->get<std::string>() : "";
  if (action == "OPEN_CLOUD") return open_cloud(app, request);
  return failure("Unknown highlight action");
}

}  // namespace orvi
