#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/gtk/g_ref.h"
#include "shell/shell.h"

namespace orvi::shell::gtk {

// The chrome page's web view. It runs in a web context of its own, the only
// one where the "orvi" scheme serves the compiled-in chrome files, and its
// content manager alone carries the page API and the command channel.
class ChromeView {
 public:
  static constexpr const char* ORIGIN = "orvi://localhost";

  using InvocationHandler = std::function<void(Invocation)>;

  // `page_config` becomes the page API's `config`.
  ChromeView(std::string label, std::string window, const Json& page_config, InvocationHandler on_invocation);
  ~ChromeView();
  ChromeView(const ChromeView&) = delete;
  ChromeView& operator=(const ChromeView&) = delete;

  // Loads a compiled-in file, such as "/index.html".
  void load_asset(std::string_view asset_path);
  // Whether the page shown is a compiled-in file.
  bool shows_local_content() const;
  // Told each time the chrome page has finished loading.
  void set_loaded_handler(std::function<void()> on_loaded) { on_loaded_ = std::move(on_loaded); }

  // Stops serving invocations and load reports: the view is closed, though it
  // may live a little longer.
  void disconnect();

  WebKitWebView* view() const { return WEBKIT_WEB_VIEW(view_.get()); }
  GtkWidget* widget() const { return view_.get(); }

 private:
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self);
  void serve(WebKitURISchemeRequest* request) const;

  std::string label_;
  std::string window_;
  InvocationHandler on_invocation_;
  std::function<void()> on_loaded_;
  GRef<WebKitWebContext> context_;
  GRef<WebKitUserContentManager> content_manager_;
  GRef<GtkWidget> view_;
};

}  // namespace orvi::shell::gtk
