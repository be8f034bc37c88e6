/*
 * Builds a web view whose chrome page, page API and command replies are served from within the
 * process. The constructor sets up the scheme on a context of its own, then the script and reply
 * handler on a content manager, and creates the view last from both. Nothing is requested until
 * the load call; from then on a running main loop delivers the page's file requests to one
 * callback and its posted commands to the other. Neither callback uses state of the object.
 */
#include "bench/bare_chrome.h"

#include "common/c_ptr.h"
#include "config/asset_table.h"

namespace orvi::bench {
namespace {

using shell::gtk::GRef;

// Shaped as the browser's page API is where the page reads it: a main.js that
// takes core.invoke and event.listen runs to its end in both.
constexpr const char* BARE_PAGE_API =
    "window.__ORVI__ = {"
    " core: { invoke: (cmd, args = {}) => window.webkit.messageHandlers.orvi.postMessage({ cmd, args }) },"
    " event: { listen: async () => async () => {} } };";

// Ends the request exactly once on either path: a path that finds no asset finishes with a
// not-found error, so the page sees a failed load instead of waiting.
void serve(WebKitURISchemeRequest* request, gpointer) {
  auto asset = find_chrome_asset(webkit_uri_scheme_request_get_path(request));
  if (!asset) {
    GErrorPtr failure(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"));
    webkit_uri_scheme_request_finish_error(request, failure.get());
    return;
  }
  // The stream takes its own reference to the bytes and the response one to the stream, so the
  // local references may go at return while WebKit is still reading.
  auto stream = GRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(asset->buffer()));
  auto response = GRef<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(asset->bytes().size())));
  webkit_uri_scheme_response_set_content_type(response.get(), asset->content_type().c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// The reply value has to belong to a JavaScript context, so it borrows the message's. Returning
// TRUE tells WebKit that the reply is taken care of here.
gboolean answer(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  auto value = GRef<JSCValue>::adopt(jsc_value_new_string(jsc_value_get_context(message), "granted"));
  webkit_script_message_reply_return_value(reply, value.get());
  return TRUE;
}

}  // namespace

BareChrome::BareChrome(bool composited)
    : context_(GRef<WebKitWebContext>::adopt(webkit_web_context_new())),
      content_(GRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new())) {
  webkit_web_context_register_uri_scheme(context_.get(), "orvi", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, "orvi");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "orvi");

  CPtr<WebKitUserScript, webkit_user_script_unref> page_api(
      webkit_user_script_new(BARE_PAGE_API, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content_.get(), page_api.get());
  // The name must agree in three places: messageHandlers in the page API, this registration and
  // the detail of the signal below. The null world is the page's default one, where the script
  // above runs too.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), "orvi", nullptr);
  g_signal_connect(content_.get(), "script-message-with-reply-received::orvi", G_CALLBACK(answer), nullptr);

  auto settings = GRef<WebKitSettings>::adopt(webkit_settings_new());
  if (!composited) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  // The context and content manager can only be given to a web view at construction, hence
  // g_object_new. A new widget's reference is floating, so it is sunk, not adopted.
  view_ = GRef<GtkWidget>::sink(
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                              content_.get(), "settings", settings.get(), nullptr)));
}

void BareChrome::load() { webkit_web_view_load_uri(view(), "orvi://localhost/index.html"); }

}  // namespace orvi::bench
