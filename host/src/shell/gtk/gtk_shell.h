#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <optional>

#include "shell/gtk/chrome_view.h"
#include "shell/gtk/held_keys.h"
#include "shell/gtk/main_queue.h"
#include "shell/gtk/menu_bar.h"
#include "shell/gtk/shell_window.h"
#include "shell/gtk/tab_sessions.h"
#include "shell/gtk/tab_view.h"
#include "shell/shell.h"

namespace orvi::shell::gtk {

// The Shell over GTK 4 and WebKitGTK. Create it on the main thread after GTK
// is initialised.
class GtkShell final : public Shell {
 public:
  using InvocationHandler = std::function<void(Invocation)>;
  using WindowEventHandler = std::function<void(std::string_view window, WindowEventKind)>;

  // With an application, windows belong to it (it quits when the last closes).
  explicit GtkShell(GtkApplication* application = nullptr);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // Every invoke call of the chrome page; without a handler, every command is
  // unknown.
  void set_invocation_handler(InvocationHandler handler) { on_invocation_ = std::move(handler); }
  void set_window_event_handler(WindowEventHandler handler) { on_window_event_ = std::move(handler); }
  // Told each time the chrome page has finished loading (start-up figures).
  void set_chrome_loaded_handler(std::function<void()> handler) { on_chrome_loaded_ = std::move(handler); }
  // Whether tab views made from now on composite their pages with GL (the
  // engine's default) or paint them without compositing.
  void set_accelerated_tabs(bool accelerated) { accelerated_tabs_ = accelerated; }

  void post_to_main(std::function<void()> work) override;

  Status create_window(const WindowOptions& options) override;
  bool has_window(std::string_view label) const override;
  Result<double> scale_factor(std::string_view window) const override;
  Result<PhysicalSize> inner_size(std::string_view window) const override;
  Status set_title(std::string_view window, std::string_view title) override;
  Status add_chrome_view(std::string_view window, std::string_view label, std::string_view asset_path,
                         const Rect& bounds, const Json& page_config) override;
  std::vector<std::string> webview_labels() const override;
  bool has_webview(std::string_view label) const override;
  Status add_tab_view(std::string_view window, TabViewOptions options) override;
  Status set_bounds(std::string_view label, const Rect& bounds) override;
  Status set_visible(std::string_view label, bool visible) override;
  Status load_url(std::string_view label, std::string_view url) override;
  Result<std::string> current_url(std::string_view label) const override;
  Status evaluate_script(std::string_view label, std::string_view script) override;
  Status evaluate_script_in_world(std::string_view label, std::string_view world, std::string_view script) override;
  void set_site_scripts(std::string_view world, const std::vector<SiteScript>& site_scripts) override;
  Status close_webview(std::string_view label) override;
  Status set_cookie(std::string_view label, const Cookie& cookie) override;
  Status set_application_menu(const std::vector<Submenu>& menu,
                              std::function<void(const std::string& id)> on_item) override;
  Status emit_to_ui(std::string_view event, const Json& payload) override;
  Status reload(std::string_view label) override;
  Status set_zoom(std::string_view label, double factor) override;
  Status print(std::string_view label) override;
  Status toggle_inspector(std::string_view label) override;
  Status focus(std::string_view label) override;
  Status ask_over_page(std::string_view label, PageQuestion question) override;
  Status open_note_over_page(std::string_view label, PageNote note) override;
  Status place_note_over_page(std::string_view label, const Rect& place) override;
  Status end_note_over_page(std::string_view label, bool save) override;
  void get_cookies(std::string_view label, std::string_view url,
                   std::function<void(Result<std::vector<Cookie>>)> done) override;
  Result<const void*> cookie_store(std::string_view label) const override;
  void delete_cookie(std::string_view label, const Cookie& cookie, std::function<void(Status)> done) override;
  void delete_tab_cookie(const Cookie& cookie, std::function<void(Status)> done) override;
  void clear_site_data(std::string_view label, std::string_view host, std::function<void(Status)> done) override;
  void clear_tab_data(std::function<void()> done) override;
  bool is_data_dir_in_use(const std::filesystem::path& dir) const override;

  // For tests: runs `body` as an async function in the page of `label` (in
  // the script world `world`, the page's own when empty) and hands back its
  // awaited result as JSON.
  void call_function(std::string_view label, std::string_view body, std::function<void(Result<Json>)> done,
                     std::string_view world = {});
  // For tests: the engine's view of a web view, or null.
  WebKitWebView* web_view(std::string_view label) const;
  // For tests: where a web view is drawn in its window's inner area, in
  // logical pixels, and whether it is on screen.
  std::optional<Rect> allocation(std::string_view label) const;
  bool is_mapped(std::string_view label) const;
  // For tests: the question put to the user over the page of a tab web view,
  // or null.
  GtkWidget* question_bar(std::string_view label) const;
  // For tests: the note field over the page of a tab web view, or null.
  GtkWidget* note_field(std::string_view label) const;
  // For tests: the bounds last set for a web view.
  std::optional<Rect> bounds(std::string_view label) const;
  // For tests: a window's title.
  std::optional<std::string> title(std::string_view window) const;
  // For tests: asks for a new inner size, as a user's resize would.
  Status resize_window(std::string_view window, int width, int height);
  // For tests: asks a window to close, as its close button does.
  Status request_close(std::string_view window);

 private:
  struct WebView {
    std::string window;
    Rect bounds;
    std::unique_ptr<ChromeView> chrome;  // one of the two
    std::unique_ptr<TabView> tab;
    WebKitWebView* view() const { return chrome ? chrome->view() : tab->view(); }
    GtkWidget* widget() const { return chrome ? chrome->widget() : tab->widget(); }
  };

  ShellWindow* find_window(std::string_view label) const;
  const WebView* find_webview(std::string_view label) const;
  WebView* find_webview(std::string_view label);
  // The shared store of non-private tabs, once made, and each private tab's.
  std::vector<WebKitNetworkSession*> tab_stores() const;
  WebKitWebContext* tab_context();
  // A window the user closed and its web views are forgotten at once: every
  // later call finds neither, and their handlers hear nothing more.
  void forget_window(const std::string& label);
  // Hands each download of the tab web views in `session` to its tab's
  // handlers; once per session.
  void watch_downloads(WebKitNetworkSession* session);
  static void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer self);
  // Disconnects a closed web view at once and destroys it once the signal
  // handler that may be running has returned.
  void retire(WebView view);
  // Whether the keyboard of the view's window is in the view.
  bool holds_keyboard(const WebView& view) const;
  // A tab view hidden or closed with the keyboard leaves the window's
  // keyboard nowhere in GTK: no key, the browser's own included, would reach
  // anything before the next click. The chrome's view takes it, and the
  // chrome hands it on to what the active tab shows.
  void give_keyboard_to_chrome(const std::string& window);
  // What a window does with a key press of a menu item's key: it chooses the
  // item now, or lets the chrome's view have the key first. See the
  // definition for the order of keys.
  ShellWindow::KeyRoute route_menu_key(const std::string& window, GdkEvent* key_press);
  ShellWindow::KeyRoute route_editing_key(const std::string& window, GdkEvent* key_press, StandardAction action);
  ShellWindow::KeyRoute route_page_key(const std::string& window, GdkEvent* key_press);
  // The label of the web view that has the keyboard in `window`, itself or a
  // widget in it.
  std::optional<std::string> focused_label(const std::string& window) const;
  // Whether the keyboard is in the inspector docked inside `view`.
  bool inspector_has_focus(const std::string& window, const WebView& view) const;

  MainQueue main_;
  // Cancelled when the shell goes: the stores' late answers then reach nobody.
  GRef<GCancellable> going_ = GRef<GCancellable>::adopt(g_cancellable_new());
  GtkApplication* application_;
  InvocationHandler on_invocation_;
  WindowEventHandler on_window_event_;
  std::function<void()> on_chrome_loaded_;
  bool accelerated_tabs_ = true;
  std::map<std::string, std::unique_ptr<ShellWindow>, std::less<>> windows_;
  GRef<WebKitWebContext> tab_context_;
  TabSessions sessions_;
  std::unique_ptr<MenuBar> menu_bar_;
  // Key presses of menu items let through to the chrome's view, and of
  // editing items to the focused view, until the view hands them back.
  HeldKeys held_keys_;
  // By world: every tab view gets them, also those made later.
  SiteScriptsByWorld site_scripts_;
  std::map<std::string, WebView, std::less<>> webviews_;  // destroyed before the windows
};

}  // namespace orvi::shell::gtk
