/*
 * Runs JavaScript in a web view asynchronously and turns the outcome into a Result. Both public
 * functions go through start_call, which moves a callback, if there is one, to the heap as
 * WebKit's user data; on_call_done takes it back and passes it what call_result makes of the
 * finished call. An event goes out without a callback, so its Status tells only whether the
 * payload could be encoded, not what the page did with it.
 */
#include "shell/gtk/page_calls.h"

#include <memory>
#include <string>

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {
namespace {

// The names event and payload are the keys of the dictionary built in deliver_event. The payload
// arrives as JSON text, hence the parse.
constexpr const char* DELIVER = "window.__ORVI_INTERNALS__.deliver(event, JSON.parse(payload));";

using Done = std::function<void(Result<Json>)>;

Result<Json> call_result(WebKitWebView* view, GAsyncResult* result) {
  GError* raw_error = nullptr;
  auto value = GRef<JSCValue>::adopt(webkit_web_view_call_async_javascript_function_finish(view, result, &raw_error));
  GErrorPtr failure(raw_error);
  if (failure) return error(failure->message);
  // A function that returns nothing is a success with a null Json, the same answer as one that
  // returns null.
  if (!value || jsc_value_is_undefined(value.get())) return Json();
  GCharPtr text(jsc_value_to_json(value.get(), 0));
  if (!text) return Json();
  // With exceptions off, malformed text gives a discarded value instead of throwing through
  // WebKit's C frames.
  Json parsed = Json::parse(text.get(), nullptr, false);
  if (parsed.is_discarded()) return error("the page answered no JSON");
  return parsed;
}

void on_call_done(GObject* source, GAsyncResult* result, gpointer data) {
  // Owns the callback released in start_call again, so it is freed once it has run.
  std::unique_ptr<Done> done(static_cast<Done*>(data));
  auto answer = call_result(WEBKIT_WEB_VIEW(source), result);
  if (*done) (*done)(std::move(answer));
}

void start_call(WebKitWebView* view, std::string_view body, GVariant* arguments, Done done,
                std::string_view world = {}) {
  const std::string source(body);
  const std::string world_name(world);
  // Without a callback WebKit makes no JavaScript value of the result in
  // this process: an event sent to the chrome, several on every page load,
  // then costs the main thread no script work.
  const GAsyncReadyCallback callback = done ? on_call_done : nullptr;
  void* data = done ? std::make_unique<Done>(std::move(done)).release() : nullptr;
  webkit_web_view_call_async_javascript_function(view, source.c_str(), static_cast<gssize>(source.size()), arguments,
                                                 world_name.empty() ? nullptr : world_name.c_str(), nullptr, nullptr,
                                                 callback, data);
}

}  // namespace

Status deliver_event(WebKitWebView* view, std::string_view event, const Json& payload) {
  std::string text;
  try {
    // Throws on a string that is not valid UTF-8; nothing is sent then.
    text = payload.dump();
  } catch (const Json::exception& e) {
    return error(e.what());
  }
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "event", g_variant_new_string(std::string(event).c_str()));
  g_variant_builder_add(&arguments, "{sv}", "payload", g_variant_new_string(text.c_str()));
  // Owned here whether or not WebKit sinks the floating reference.
  CPtr<GVariant, g_variant_unref> owned(g_variant_ref_sink(g_variant_builder_end(&arguments)));
  start_call(view, DELIVER, owned.get(), nullptr);
  return {};
}

void call_function(WebKitWebView* view, std::string_view body, std::function<void(Result<Json>)> done,
                   std::string_view world) {
  start_call(view, body, nullptr, std::move(done), world);
}

}  // namespace orvi::shell::gtk
