#include "bench/tabs/bare_tab_side.h"

#include <filesystem>

namespace orvi::bench {
namespace {

using shell::gtk::GRef;

// Where the browser's layout puts the tab area in a window of the default size.
constexpr int TOOLBAR_HEIGHT = 84;

// Stored in the user's data folder, with cookies kept on disk.
GRef<WebKitNetworkSession> persistent_session() {
  const auto data = std::filesystem::path(g_get_user_data_dir()) / "bare-tabs";
  const auto cache = data / "cache";
  std::filesystem::create_directories(data);
  auto session = GRef<WebKitNetworkSession>::adopt(webkit_network_session_new(data.c_str(), cache.c_str()));
  webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session.get()),
                                               (data / "cookies.sqlite").c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return session;
}

}  // namespace

BareTabSide::~BareTabSide() {
  if (window_ != nullptr) gtk_window_destroy(GTK_WINDOW(window_));
}

Result<WebKitWebView*> BareTabSide::open_window() {
  chrome_.emplace(compositing_.chrome);
  window_ = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window_), 1100, 720);
  overlay_ = gtk_overlay_new();
  gtk_window_set_child(GTK_WINDOW(window_), overlay_);
  gtk_overlay_set_child(GTK_OVERLAY(overlay_), chrome_->widget());
  gtk_window_present(GTK_WINDOW(window_));
  chrome_->load();
  return chrome_->view();
}

Result<WebKitWebView*> BareTabSide::open_in_tab(const std::string& tab_id, const std::string& url) {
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
  auto settings = GRef<WebKitSettings>::adopt(webkit_settings_new());
  if (!compositing_.tabs) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  // Made, set loading, then placed: the order the browser's shell takes, so
  // that the order makes no difference between the two.
  auto view = GRef<GtkWidget>::sink(
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", tab_context_.get(), "network-session",
                              tab_session_.get(), "settings", settings.get(), nullptr)));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view.get()), url.c_str());
  gtk_widget_set_margin_top(view.get(), TOOLBAR_HEIGHT);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), view.get());
  return WEBKIT_WEB_VIEW(tabs_.emplace(tab_id, std::move(view)).first->second.get());
}

}  // namespace orvi::bench
