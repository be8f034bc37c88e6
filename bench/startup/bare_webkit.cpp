// The floor of the start-up and round-trip figures: a bare WebKitGTK window
// that loads the same compiled-in chrome page the same way (a secure custom
// scheme over the same asset table) and nothing else. Prints "loaded" when the
// page's load has finished. With "--roundtrip N" it then times N round trips
// through a bare reply-carrying script message handler that answers at once.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/startup/roundtrip_script.h"
#include "config/asset_table.h"

namespace {

int calls = 0;

constexpr const char* BARE_PAGE_API =
    "window.__ORVI__ = { core: { invoke: (cmd, args = {}) => "
    "window.webkit.messageHandlers.orvi.postMessage({ cmd, args }) } };";

void serve(WebKitURISchemeRequest* request, gpointer) {
  auto asset = orvi::find_chrome_asset(webkit_uri_scheme_request_get_path(request));
  if (!asset) {
    GError* e = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, e);
    g_error_free(e);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_bytes(asset->buffer());
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(asset->bytes().size()));
  webkit_uri_scheme_response_set_content_type(response, asset->content_type().c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

gboolean answer(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* value = jsc_value_new_string(jsc_value_get_context(message), "granted");
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  return TRUE;
}

void on_times(GObject* view, GAsyncResult* result, gpointer) {
  GError* failure = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &failure);
  if (value == nullptr) {
    std::fprintf(stderr, "round trip failed: %s\n", failure->message);
    std::_Exit(1);
  }
  char* json = jsc_value_to_json(value, 0);
  orvi::bench::print_percentiles("floor", orvi::Json::parse(json));
  g_free(json);
  std::_Exit(0);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::puts("loaded");
  std::fflush(stdout);
  if (calls <= 0) std::_Exit(0);
  const std::string script = orvi::bench::roundtrip_script(calls);
  webkit_web_view_call_async_javascript_function(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, on_times,
                                                 nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--roundtrip") calls = std::atoi(argv[2]);
  gtk_init();

  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "orvi", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "orvi");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "orvi");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* page_api = webkit_user_script_new(BARE_PAGE_API, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, page_api);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "orvi", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::orvi", G_CALLBACK(answer), nullptr);

  GtkWidget* window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 720);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  gtk_window_set_child(GTK_WINDOW(window), view);
  gtk_window_present(GTK_WINDOW(window));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "orvi://localhost/index.html");

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
