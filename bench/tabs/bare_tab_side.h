#pragma once

// The floors of the tab benchmark: bare WebKitGTK doing what a tab open needs
// and nothing else. One window with an overlay; the chrome view, the main
// child, shows the same compiled-in page the same way (bench/bare_chrome.h);
// each tab is a web view made the plain way (one context for tabs, one shared
// persistent network session), added as an overlay child below the toolbar.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <map>
#include <optional>
#include <string>

#include "bench/bare_chrome.h"
#include "bench/tabs/tab_plan.h"
#include "shell/gtk/g_ref.h"

namespace orvi::bench {

// Which of the floor's pages are composited, as the engine does by default.
struct FloorCompositing {
  bool chrome = true;
  bool tabs = true;
};

class BareTabSide : public TabSide {
 public:
  explicit BareTabSide(FloorCompositing compositing) : compositing_(compositing) {}
  ~BareTabSide() override;
  BareTabSide(const BareTabSide&) = delete;
  BareTabSide& operator=(const BareTabSide&) = delete;

  Result<WebKitWebView*> open_window() override;
  Result<WebKitWebView*> open_in_tab(const std::string& tab_id, const std::string& url) override;

 private:
  FloorCompositing compositing_;
  std::optional<BareChrome> chrome_;
  shell::gtk::GRef<WebKitWebContext> tab_context_;
  shell::gtk::GRef<WebKitNetworkSession> tab_session_;
  GtkWidget* window_ = nullptr;  // owned by GTK until destroyed
  GtkWidget* overlay_ = nullptr;
  std::map<std::string, shell::gtk::GRef<GtkWidget>> tabs_;
};

}  // namespace orvi::bench
