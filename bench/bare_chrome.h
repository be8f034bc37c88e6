#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "shell/gtk/g_ref.h"

namespace orvi::bench {

// The floors' chrome view: what showing the compiled-in chrome page the
// browser's way needs, and nothing else. A web context of its own serves the
// chrome's files from the secure, CORS-enabled "orvi" scheme; a bare page API
// gives the page what it takes at load:
//   core.invoke(cmd, args)  posts to a reply-carrying handler that answers
//                           every command at once with "granted", the answer
//                           the round trip's command gets from the browser;
//   event.listen(...)       hears nothing and resolves to an unlisten function.
//
// `composited`: whether the page is composited, the engine's default; the
// browser never composites its chrome page.
class BareChrome {
 public:
  explicit BareChrome(bool composited = true);
  BareChrome(const BareChrome&) = delete;
  BareChrome& operator=(const BareChrome&) = delete;

  // Starts loading the chrome page at the address the browser uses.
  void load();

  WebKitWebView* view() const { return WEBKIT_WEB_VIEW(view_.get()); }
  GtkWidget* widget() const { return view_.get(); }

 private:
  shell::gtk::GRef<WebKitWebContext> context_;
  shell::gtk::GRef<WebKitUserContentManager> content_;
  shell::gtk::GRef<GtkWidget> view_;
};

}  // namespace orvi::bench
