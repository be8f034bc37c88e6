#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <string>

#include "shell/gtk/g_ref.h"

namespace orvi::shell::gtk {

// The menu a right click opens over a tab's page, cut to what works in this
// browser. It opens no windows, so the engine's items that open a link, an
// image, a video or an audio file in a new window open it in a new tab
// instead, for http and https addresses, and go for anything else. Other
// items that could never do anything here go too, such as opening a frame on
// its own, whose address nothing names.
class PageContextMenu {
 public:
  // Edits every menu of `view` from now on; choosing one of the new-tab items
  // calls `open_in_new_tab` with its address. Without it, those items go too.
  PageContextMenu(WebKitWebView* view, std::function<void(const std::string& url)> open_in_new_tab);
  // A menu still open then opens nothing more.
  ~PageContextMenu();
  PageContextMenu(const PageContextMenu&) = delete;
  PageContextMenu& operator=(const PageContextMenu&) = delete;

 private:
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit, gpointer self);
  static void on_activate(GSimpleAction*, GVariant* url, gpointer self);

  void edit(WebKitContextMenu* menu, WebKitHitTestResult* hit);

  GRef<WebKitWebView> view_;
  GRef<GSimpleAction> open_in_new_tab_action_;
  std::function<void(const std::string& url)> open_in_new_tab_;
};

}  // namespace orvi::shell::gtk
