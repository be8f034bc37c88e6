/*
 * Hosts the browser's own controls page in a web view that is confined to the orvi scheme, and
 * answers what that page asks for. A file request passes through on_scheme_request to serve, which
 * looks it up among the compiled-in assets. A command arrives at on_message as a script message,
 * is checked by read_message and leaves as an Invocation carrying the callback that answers the
 * page. The callbacks that need the object receive it as a plain pointer, so the signals are
 * disconnected before its members go.
 */
#include "shell/gtk/chrome_view.h"

#include "config/asset_table.h"
#include "shell/gtk/script_reply.h"

namespace orvi::shell::gtk {
namespace {

// ChromeView::ORIGIN spells this scheme out again, so the two must change together.
constexpr const char* SCHEME = "orvi";
constexpr const char* CHANNEL = "orvi";

// An address of the chrome's own files.
bool is_chrome_address(std::string_view uri) {
  // The '/' has to follow at once, because it ends the host name: a host such as "localhostx"
  // shares the prefix but is turned down, and so is the bare origin with no path.
  return uri.starts_with(ChromeView::ORIGIN) &&
         uri.substr(std::string_view(ChromeView::ORIGIN).size()).starts_with('/');
}

void refuse(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* reason) {
  GErrorPtr failure(g_error_new_literal(G_IO_ERROR, code, reason));
  webkit_uri_scheme_request_finish_error(request, failure.get());
}

struct Message {
  std::string command;
  Json args;
};

// Turns a page's message into a command name and arguments that are an object, so the invocation
// handler can rely on both. Anything else becomes an error text that on_message sends back to the
// page.
Result<Message> read_message(JSCValue* value) {
  // Null for a value that has no JSON form, such as undefined.
  GCharPtr text(jsc_value_to_json(value, 0));
  if (!text) return error("the invoke message is not JSON");
  // With exceptions turned off, text that fails to parse gives a discarded value; it is no object,
  // so the next check catches it.
  Json message = Json::parse(text.get(), nullptr, false);
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    return error("the invoke message names no command");
  }
  // Missing and null arguments both become {}, while a list or a number is refused below.
  Json args = message.value("args", Json::object());
  if (args.is_null()) args = Json::object();
  if (!args.is_object()) return error("the arguments of " + message["cmd"].get<std::string>() + " are not an object");
  return Message{message["cmd"].get<std::string>(), std::move(args)};
}

}  // namespace

ChromeView::ChromeView(std::string label, std::string window, const Json& page_config, InvocationHandler on_invocation)
    : label_(std::move(label)),
      window_(std::move(window)),
      on_invocation_(std::move(on_invocation)),
      context_(GRef<WebKitWebContext>::adopt(webkit_web_context_new())),
      content_manager_(GRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new())) {
  webkit_web_context_register_uri_scheme(context_.get(), SCHEME, on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  // Secure keeps the engine from treating the scheme as insecure content; CORS-enabled lets
  // scripts send cross-origin requests to it.
  webkit_security_manager_register_uri_scheme_as_secure(security, SCHEME);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, SCHEME);

  // If the asset is not found the page still loads, only without its API. The line break before
  // the closing brace keeps a line comment at the end of the source from swallowing it.
  if (auto page_api = find_host_asset("/page_api.js")) {
    // The API's source reads the configuration as `config`, a parameter of
    // the function it is wrapped in: nothing else of it reaches the page.
    const std::string source =
        "((config) => {\n" + std::string(page_api->bytes()) + "\n})(" + page_config.dump() + ");";
    // Injected at document start, so the API exists before the page's own scripts run, and in the
    // top frame only, so an inner frame does not get it.
    CPtr<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content_manager_.get(), script.get());
  }
  // The null world is the page's own script world, the one the API script above runs in as well.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_.get(), CHANNEL, nullptr);
  // The part after "::" is the channel's name and must match CHANNEL, or no message arrives here.
  g_signal_connect(content_manager_.get(), "script-message-with-reply-received::orvi", G_CALLBACK(on_message), this);

  // A static page of controls: compositing would cost a web process's worth
  // of memory and buy nothing.
  auto settings = GRef<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The context and the content manager can be set only while the view is constructed, so both are
  // made first. A new widget's reference is floating, and sink makes it this object's own.
  view_ = GRef<GtkWidget>::sink(
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                              content_manager_.get(), "settings", settings.get(), nullptr)));
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
}

ChromeView::~ChromeView() {
  // The view may outlive this object through another reference, and its signals would then call
  // into freed memory. Repeating an earlier disconnect() just finds no handlers.
  disconnect();
  webkit_user_content_manager_unregister_script_message_handler(content_manager_.get(), CHANNEL, nullptr);
}

void ChromeView::disconnect() {
  // Matches handlers by their data pointer, so a signal connected with other data, or on a third
  // object, needs its own line here.
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  g_signal_handlers_disconnect_by_data(content_manager_.get(), this);
}

void ChromeView::load_asset(std::string_view asset_path) {
  const std::string uri = std::string(ORIGIN) + std::string(asset_path);
  webkit_web_view_load_uri(view(), uri.c_str());
}

bool ChromeView::shows_local_content() const {
  // Null until something has been loaded, which counts as not local.
  const char* uri = webkit_web_view_get_uri(view());
  return uri != nullptr && is_chrome_address(uri);
}

void ChromeView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* me = static_cast<ChromeView*>(self);
  // WebKit reports a finished load after a failed one too, so the handler must not take the call
  // as proof of success.
  if (event == WEBKIT_LOAD_FINISHED && me->on_loaded_) me->on_loaded_();
}

gboolean ChromeView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer) {
  // The chrome shows its own files and nothing else: a stray link, a script
  // or a file dropped on the window would otherwise replace it for the rest
  // of the run. New windows are never opened from it.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // FALSE leaves the decision to WebKit's default, which lets the navigation go on.
    if (uri != nullptr && is_chrome_address(uri)) return FALSE;
  } else if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Response decisions stay with the engine; the navigation behind them was already judged
    // above.
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void ChromeView::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<ChromeView*>(self)->serve(request);
}

// Each path finishes the request exactly once, through refuse or with the response; one left open
// would keep the page waiting.
void ChromeView::serve(WebKitURISchemeRequest* request) const {
  // Only the chrome page may read the chrome's files.
  if (webkit_uri_scheme_request_get_web_view(request) != view()) {
    refuse(request, G_IO_ERROR_PERMISSION_DENIED, "not allowed");
    return;
  }
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // The path does not contain the host, so the full address is checked before the lookup: the same
  // path under another host finds nothing.
  auto asset = is_chrome_address(uri) && path != nullptr ? find_chrome_asset(path) : std::nullopt;
  if (!asset) {
    refuse(request, G_IO_ERROR_NOT_FOUND, "not found");
    return;
  }
  // The stream reads the resource table's buffer itself.
  auto stream = GRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(asset->buffer()));
  auto response = GRef<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(asset->bytes().size())));
  webkit_uri_scheme_response_set_content_type(response.get(), asset->content_type().c_str());
  // The type alone does not reach the page's fetch(): send it as a header too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", asset->content_type().c_str());
  // Takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

gboolean ChromeView::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                gpointer self) {
  auto* me = static_cast<ChromeView*>(self);
  // Made before the message is read, so that a malformed one is answered too and the page's
  // promise does not stay pending.
  auto answer = make_script_reply(reply, jsc_value_get_context(message));
  auto read = read_message(message);
  if (!read) {
    answer(Error{read.error()});
    return TRUE;
  }
  Invocation invocation;
  invocation.command = std::move(read->command);
  invocation.args = std::move(read->args);
  invocation.webview_label = me->label_;
  invocation.window_label = me->window_;
  // Judged as the message arrives, since the view may show another page by the time the command is
  // carried out.
  invocation.local_content = me->shows_local_content();
  // Answering the page is the handler's task from here on.
  invocation.reply = std::move(answer);
  me->on_invocation_(std::move(invocation));
  // TRUE tells WebKit that the reply is taken care of, even if it comes after this returns.
  return TRUE;
}

}  // namespace orvi::shell::gtk
