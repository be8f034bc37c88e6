// The floor of the tab benchmark: bare WebKitGTK doing what a tab open needs
// and nothing else. One window with an overlay; the chrome view, the main
// child, shows the same compiled-in page through a secure custom scheme; each
// tab is a web view made the plain way (one context for tabs, one shared
// persistent network session), added as an overlay child below the toolbar.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <map>
#include <string>

#include "bench/tabs/run_env.h"
#include "bench/tabs/tab_plan.h"
#include "common/c_ptr.h"
#include "config/asset_table.h"
#include "shell/gtk/g_ref.h"

namespace {

using orvi::Result;
using orvi::CPtr;
using orvi::GErrorPtr;
using orvi::shell::gtk::GRef;

// Where the browser's layout puts the tab area in a window of the default size.
constexpr int TOOLBAR_HEIGHT = 112;

// What the chrome page reads at load: an invoke that posts to a handler which
// answers at once, and an event listener that hears nothing.
constexpr const char* BARE_PAGE_API =
    "window.__ORVI__ = {"
    " core: { invoke: (cmd, args = {}) => window.webkit.messageHandlers.orvi.postMessage({ cmd, args }) },"
    " event: { listen: async () => () => {} } };";

void serve_chrome(WebKitURISchemeRequest* request, gpointer) {
  auto asset = orvi::find_chrome_asset(webkit_uri_scheme_request_get_path(request));
  if (!asset) {
    GErrorPtr failure(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"));
    webkit_uri_scheme_request_finish_error(request, failure.get());
    return;
  }
  auto stream = GRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(asset->buffer()));
  auto response = GRef<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(asset->bytes().size())));
  webkit_uri_scheme_response_set_content_type(response.get(), asset->content_type().c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

gboolean answer_null(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  auto value = GRef<JSCValue>::adopt(jsc_value_new_null(jsc_value_get_context(message)));
  webkit_script_message_reply_return_value(reply, value.get());
  return TRUE;
}

class FloorSide final : public orvi::bench::TabSide {
 public:
  FloorSide() : chrome_context_(GRef<WebKitWebContext>::adopt(webkit_web_context_new())) {}

  ~FloorSide() override {
    if (window_ != nullptr) gtk_window_destroy(GTK_WINDOW(window_));
  }
  FloorSide(const FloorSide&) = delete;
  FloorSide& operator=(const FloorSide&) = delete;

  Result<WebKitWebView*> open_window() override {
    webkit_web_context_register_uri_scheme(chrome_context_.get(), "orvi", serve_chrome, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(chrome_context_.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, "orvi");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "orvi");
    auto content = GRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    CPtr<WebKitUserScript, webkit_user_script_unref> page_api(
        webkit_user_script_new(BARE_PAGE_API, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), page_api.get());
    webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), "orvi", nullptr);
    g_signal_connect(content.get(), "script-message-with-reply-received::orvi", G_CALLBACK(answer_null), nullptr);

    window_ = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window_), 1100, 720);
    overlay_ = gtk_overlay_new();
    gtk_window_set_child(GTK_WINDOW(window_), overlay_);
    GtkWidget* chrome = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", chrome_context_.get(),
                                                "user-content-manager", content.get(), nullptr));
    gtk_overlay_set_child(GTK_OVERLAY(overlay_), chrome);
    gtk_window_present(GTK_WINDOW(window_));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(chrome), "orvi://localhost/index.html");
    return WEBKIT_WEB_VIEW(chrome);
  }

  Result<WebKitWebView*> open_in_tab(const std::string& tab_id, const std::string& url) override {
    // Made with the first tab, as the browser makes them.
    if (!tab_context_) {
      tab_context_ = GRef<WebKitWebContext>::adopt(webkit_web_context_new());
      tab_session_ = persistent_session();
    }
    for (auto& [id, tab] : tabs_) gtk_widget_set_visible(tab.get(), FALSE);
    if (auto found = tabs_.find(tab_id); found != tabs_.end()) {
      auto* view = WEBKIT_WEB_VIEW(found->second.get());
      gtk_widget_set_visible(GTK_WIDGET(view), TRUE);
      webkit_web_view_load_uri(view, url.c_str());
      return view;
    }
    // Made, set loading, then placed: the order the browser's shell takes, so
    // that the order makes no difference between the two.
    auto view = GRef<GtkWidget>::sink(GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", tab_context_.get(),
                                                              "network-session", tab_session_.get(), nullptr)));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view.get()), url.c_str());
    gtk_widget_set_margin_top(view.get(), TOOLBAR_HEIGHT);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), view.get());
    return WEBKIT_WEB_VIEW(tabs_.emplace(tab_id, std::move(view)).first->second.get());
  }

 private:
  // Stored in the user's data folder, with cookies kept on disk.
  static GRef<WebKitNetworkSession> persistent_session() {
    const auto data = std::filesystem::path(g_get_user_data_dir()) / "bare-tabs";
    const auto cache = data / "cache";
    std::filesystem::create_directories(data);
    auto session = GRef<WebKitNetworkSession>::adopt(webkit_network_session_new(data.c_str(), cache.c_str()));
    webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session.get()),
                                                 (data / "cookies.sqlite").c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return session;
  }

  GRef<WebKitWebContext> chrome_context_;
  GRef<WebKitWebContext> tab_context_;
  GRef<WebKitNetworkSession> tab_session_;
  GtkWidget* window_ = nullptr;  // owned by GTK until destroyed
  GtkWidget* overlay_ = nullptr;
  std::map<std::string, GRef<GtkWidget>> tabs_;
};

}  // namespace

int main() { return orvi::bench::tab_bench_main<FloorSide>(); }
