#include "shell/gtk/gtk_shell.h"

#include <algorithm>

#include "common/user_agent_check.h"
#include "shell/event_name.h"
#include "shell/gtk/command_key.h"
#include "shell/gtk/cookies.h"
#include "shell/gtk/page_calls.h"
#include "shell/gtk/print_page.h"
#include "shell/gtk/website_data.h"

namespace orvi::shell::gtk {
namespace {

Error window_not_found() { return error("window not found"); }
Error webview_not_found() { return error("webview not found"); }
Error label_taken(std::string_view label) {
  return error("a webview with label `" + std::string(label) + "` already exists");
}

}  // namespace

GtkShell::GtkShell(GtkApplication* application) : application_(application) {}

GtkShell::~GtkShell() {
  g_cancellable_cancel(going_.get());
  for (const auto& [label, view] : webviews_) {
    if (view.tab) g_signal_handlers_disconnect_by_data(webkit_web_view_get_network_session(view.view()), this);
  }
  if (WebKitNetworkSession* shared = sessions_.shared()) g_signal_handlers_disconnect_by_data(shared, this);
}

void GtkShell::post_to_main(std::function<void()> work) { main_.post(std::move(work)); }

ShellWindow* GtkShell::find_window(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

const GtkShell::WebView* GtkShell::find_webview(std::string_view label) const {
  auto it = webviews_.find(label);
  return it == webviews_.end() ? nullptr : &it->second;
}

GtkShell::WebView* GtkShell::find_webview(std::string_view label) {
  auto it = webviews_.find(label);
  return it == webviews_.end() ? nullptr : &it->second;
}

Status GtkShell::create_window(const WindowOptions& options) {
  if (windows_.contains(options.label)) return error("a window with label `" + options.label + "` already exists");
  auto window = std::make_unique<ShellWindow>(
      options, application_,
      [this, label = options.label](WindowEventKind kind) {
        if (on_window_event_) on_window_event_(label, kind);
      },
      [this, label = options.label] { forget_window(label); });
  window->set_key_handler(
      [this, label = options.label](GdkEvent* key_press) { return route_menu_key(label, key_press); });
  windows_.emplace(options.label, std::move(window));
  return {};
}

void GtkShell::forget_window(const std::string& label) {
  auto found = windows_.find(label);
  if (found == windows_.end()) return;
  for (auto it = webviews_.begin(); it != webviews_.end();) {
    if (it->second.window == label) {
      retire(std::move(it->second));
      it = webviews_.erase(it);
    } else {
      ++it;
    }
  }
  // Told from inside the window's own close signal: the object goes later.
  main_.post([closed = std::shared_ptr<ShellWindow>(std::move(found->second))] {});
  windows_.erase(found);
}

void GtkShell::retire(WebView view) {
  // A closed view tells nobody anything from now on, even before it goes.
  if (view.chrome) view.chrome->disconnect();
  if (view.tab) view.tab->disconnect();
  main_.post([closing = std::make_shared<WebView>(std::move(view))] {});
}

// A menu item's key acts after every key typed before it. A web view hands
// the key presses that it takes to its page one at a time, each when the page
// has done with the one before. So while the chrome's view has the keyboard,
// the key goes to the chrome page first, behind the keys typed there before:
// the chrome's own key handler runs the shortcuts that it knows, and the
// engine hands a key that the page left alone back to the window, through
// here again, when the item is chosen. (The engine keeps arrow keys that a
// page leaves alone: the chrome handles the items' arrow keys itself.) Keys
// typed into a tab's page stay in that page whatever comes after them, so
// there the item is chosen at once, and the page never sees the key.
ShellWindow::KeyRoute GtkShell::route_menu_key(const std::string& window, GdkEvent* key_press) {
  using enum ShellWindow::KeyRoute;
  if (!menu_bar_) return route_page_key(window, key_press);
  if (const auto editing = menu_bar_->editing_for_key(key_press)) return route_editing_key(window, key_press, *editing);
  const auto item = menu_bar_->item_for_key(key_press);
  if (!item) return route_page_key(window, key_press);
  if (held_keys_.take_back(key_press)) {
    // Handed back by the chrome's page: its turn has come.
  } else if (const auto focused = focused_label(window)) {
    const WebView* view = find_webview(*focused);
    if (view != nullptr && view->chrome) {
      held_keys_.hold(key_press, *focused);
      return PassHoldingFocus;
    }
  }
  menu_bar_->choose(*item);
  return Take;
}

// Undo and redo belong to the field that has the keyboard, in a page or in
// the chrome, and the engine binds no key to them. The key goes to that view
// first, so a page that handles it itself keeps it; the engine hands one that
// the page left alone back to the window, through here again, and the view
// that had it then runs the command. The inspector keeps its keys.
ShellWindow::KeyRoute GtkShell::route_editing_key(const std::string& window, GdkEvent* key_press,
                                                  StandardAction action) {
  if (const auto returned = held_keys_.take_back(key_press)) {
    if (const WebView* view = find_webview(*returned)) run_editing(view->view(), action);
    return ShellWindow::KeyRoute::Take;
  }
  const auto focused = focused_label(window);
  const WebView* view = focused ? find_webview(*focused) : nullptr;
  if (view != nullptr && !inspector_has_focus(window, *view)) held_keys_.hold(key_press, *focused);
  return ShellWindow::KeyRoute::Pass;
}

// The browser's keys that no menu item has would otherwise reach a focused
// page, which could keep them. Taken here, before the page sees them, a page
// can neither keep the user's key nor press one of its own making.
ShellWindow::KeyRoute GtkShell::route_page_key(const std::string& window, GdkEvent* key_press) {
  const auto key = command_key_of(key_press);
  if (!key) return ShellWindow::KeyRoute::Pass;
  const auto focused = focused_label(window);
  const WebView* view = focused ? find_webview(*focused) : nullptr;
  // Keys typed in the inspector are its own.
  if (view == nullptr || !view->tab || inspector_has_focus(window, *view)) return ShellWindow::KeyRoute::Pass;
  const auto& on_command_key = view->tab->handlers().on_command_key;
  return on_command_key && on_command_key(*key) ? ShellWindow::KeyRoute::Take : ShellWindow::KeyRoute::Pass;
}

std::optional<std::string> GtkShell::focused_label(const std::string& window) const {
  const ShellWindow* found = find_window(window);
  if (found == nullptr) return std::nullopt;
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(found->window()));
  if (focus == nullptr) return std::nullopt;
  for (const auto& [label, view] : webviews_) {
    if (view.window == window && (focus == view.widget() || gtk_widget_is_ancestor(focus, view.widget()))) {
      return label;
    }
  }
  return std::nullopt;
}

bool GtkShell::inspector_has_focus(const std::string& window, const WebView& view) const {
  const ShellWindow* found = find_window(window);
  return view.tab && found != nullptr && view.tab->in_inspector(gtk_root_get_focus(GTK_ROOT(found->window())));
}

bool GtkShell::has_window(std::string_view label) const { return find_window(label) != nullptr; }

Result<double> GtkShell::scale_factor(std::string_view window) const {
  const ShellWindow* found = find_window(window);
  if (found == nullptr) return window_not_found();
  return static_cast<double>(found->scale_factor());
}

Result<PhysicalSize> GtkShell::inner_size(std::string_view window) const {
  const ShellWindow* found = find_window(window);
  if (found == nullptr) return window_not_found();
  const auto [width, height] = found->logical_size();
  const int scale = found->scale_factor();
  return PhysicalSize{static_cast<std::uint32_t>(std::max(width * scale, 0)),
                      static_cast<std::uint32_t>(std::max(height * scale, 0))};
}

Status GtkShell::set_title(std::string_view window, std::string_view title) {
  ShellWindow* found = find_window(window);
  if (found == nullptr) return window_not_found();
  found->set_title(title);
  return {};
}

Status GtkShell::add_chrome_view(std::string_view window, std::string_view label, std::string_view asset_path,
                                 const Rect& bounds, const Json& page_config) {
  ShellWindow* parent = find_window(window);
  if (parent == nullptr) return window_not_found();
  if (webviews_.contains(label)) return label_taken(label);
  auto chrome =
      std::make_unique<ChromeView>(std::string(label), std::string(window), page_config, [this](Invocation call) {
        if (on_invocation_) {
          on_invocation_(std::move(call));
        } else {
          call.reply(error("Command " + call.command + " not found"));
        }
      });
  chrome->set_loaded_handler([this] {
    if (on_chrome_loaded_) on_chrome_loaded_();
  });
  // The main child of the overlay: it always fills the window.
  parent->set_main_child(chrome->widget());
  // The window was shown before it had anything to focus, and GTK leaves its
  // keyboard nowhere: no key would reach the browser before the first click.
  if (gtk_root_get_focus(GTK_ROOT(parent->window())) == nullptr) gtk_widget_grab_focus(chrome->widget());
  chrome->load_asset(asset_path);
  webviews_.emplace(std::string(label), WebView{std::string(window), bounds, std::move(chrome), nullptr});
  return {};
}

std::vector<std::string> GtkShell::webview_labels() const {
  std::vector<std::string> labels;
  for (const auto& [label, view] : webviews_) labels.push_back(label);
  return labels;
}

bool GtkShell::has_webview(std::string_view label) const { return find_webview(label) != nullptr; }

WebKitWebContext* GtkShell::tab_context() {
  // Tabs never share the chrome's context: the chrome's scheme and command
  // channel do not exist there.
  if (!tab_context_) tab_context_ = GRef<WebKitWebContext>::adopt(webkit_web_context_new());
  return tab_context_.get();
}

Status GtkShell::add_tab_view(std::string_view window, TabViewOptions options) {
  ShellWindow* parent = find_window(window);
  if (parent == nullptr) return window_not_found();
  if (webviews_.contains(options.label)) return label_taken(options.label);
  // WebKit would only log a refused agent and go on with its own.
  if (!options.user_agent.empty()) {
    if (auto agent = check_user_agent(options.user_agent); !agent) return agent;
  }
  WebKitNetworkSession* opener_store = nullptr;
  if (const WebView* opener = find_webview(options.shares_store_of); opener != nullptr && opener->tab) {
    opener_store = webkit_web_view_get_network_session(opener->view());
  }
  auto session = sessions_.for_tab(options.is_private, options.data_dir, opener_store);
  if (!session) return Error{session.error()};
  watch_downloads(session->get());
  auto tab = std::make_unique<TabView>(options, site_scripts_, tab_context(), session->get(), accelerated_tabs_);
  parent->place(tab->widget(), options.bounds);
  webviews_.emplace(options.label, WebView{std::string(window), options.bounds, nullptr, std::move(tab)});
  return {};
}

void GtkShell::watch_downloads(WebKitNetworkSession* session) {
  constexpr const char* WATCHED = "orvi-downloads-watched";
  if (g_object_get_data(G_OBJECT(session), WATCHED) != nullptr) return;
  g_object_set_data(G_OBJECT(session), WATCHED, GINT_TO_POINTER(1));
  g_signal_connect(session, "download-started", G_CALLBACK(on_download_started), this);
}

void GtkShell::on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer self) {
  auto* me = static_cast<GtkShell*>(self);
  WebKitWebView* origin = webkit_download_get_web_view(download);
  // The handlers of the tab that started it: a private tab's store is its own.
  for (const auto& [label, view] : me->webviews_) {
    if (view.tab && view.view() == origin) {
      const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
      const auto start = view.tab->admits_download(uri != nullptr ? uri : "");
      if (start == TabView::DownloadStart::Refused) {
        // Before any file is chosen: nothing is made, kept or reported.
        webkit_download_cancel(download);
        return;
      }
      view.tab->admit_download(download, me->going_.get(), start);
      return;
    }
  }
}

Status GtkShell::set_bounds(std::string_view label, const Rect& bounds) {
  WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  found->bounds = bounds;
  // The chrome view fills its window by itself; a tab view is placed.
  if (found->tab) {
    if (ShellWindow* window = find_window(found->window)) window->place(found->widget(), bounds);
  }
  return {};
}

Status GtkShell::set_visible(std::string_view label, bool visible) {
  const WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  const bool had_keyboard = !visible && found->tab && holds_keyboard(*found);
  gtk_widget_set_visible(found->widget(), visible);
  if (had_keyboard) give_keyboard_to_chrome(found->window);
  return {};
}

bool GtkShell::holds_keyboard(const WebView& view) const {
  const ShellWindow* window = find_window(view.window);
  if (window == nullptr) return false;
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window->window()));
  return focus != nullptr && (focus == view.widget() || gtk_widget_is_ancestor(focus, view.widget()));
}

void GtkShell::give_keyboard_to_chrome(const std::string& window) {
  for (const auto& [label, view] : webviews_) {
    if (view.window == window && view.chrome) gtk_widget_grab_focus(view.widget());
  }
}

Status GtkShell::load_url(std::string_view label, std::string_view url) {
  const WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  if (found->tab) {
    found->tab->load(std::string(url));
  } else {
    webkit_web_view_load_uri(found->view(), std::string(url).c_str());
  }
  return {};
}

Result<std::string> GtkShell::current_url(std::string_view label) const {
  const WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  const char* uri = webkit_web_view_get_uri(found->view());
  if (uri == nullptr) return error("the webview has no address yet");
  return std::string(uri);
}

Status GtkShell::evaluate_script(std::string_view label, std::string_view script) {
  const WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  webkit_web_view_evaluate_javascript(found->view(), script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  return {};
}

Status GtkShell::evaluate_script_in_world(std::string_view label, std::string_view world, std::string_view script) {
  const WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  const std::string world_name(world);
  webkit_web_view_evaluate_javascript(found->view(), script.data(), static_cast<gssize>(script.size()),
                                      world_name.c_str(), nullptr, nullptr, nullptr, nullptr);
  return {};
}

void GtkShell::set_site_scripts(std::string_view world, const std::vector<SiteScript>& site_scripts) {
  site_scripts_.insert_or_assign(std::string(world), site_scripts);
  for (auto& [label, view] : webviews_) {
    if (view.tab) view.tab->set_site_scripts(world, site_scripts);
  }
}

Status GtkShell::close_webview(std::string_view label) {
  auto it = webviews_.find(label);
  if (it == webviews_.end()) return webview_not_found();
  WebView closing = std::move(it->second);
  const bool had_keyboard = closing.tab && holds_keyboard(closing);
  webviews_.erase(it);
  if (ShellWindow* window = find_window(closing.window)) {
    if (closing.tab) {
      window->remove(closing.widget());
    } else {
      window->set_main_child(nullptr);
    }
  }
  if (had_keyboard) give_keyboard_to_chrome(closing.window);
  // The view may be closed from one of its own handlers.
  retire(std::move(closing));
  return {};
}

Status GtkShell::set_cookie(std::string_view label, const Cookie& cookie) {
  const WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  add_cookie(found->view(), cookie);
  return {};
}

Status GtkShell::set_application_menu(const std::vector<Submenu>& menu,
                                      std::function<void(const std::string& id)> on_item) {
  // Without an application there is no menu bar to show.
  if (application_ == nullptr) return {};
  menu_bar_.reset();
  menu_bar_ = std::make_unique<MenuBar>(application_, menu, std::move(on_item));
  return {};
}

Status GtkShell::emit_to_ui(std::string_view event, const Json& payload) {
  if (!is_valid_event_name(event)) return error("invalid event name `" + std::string(event) + "`");
  const WebView* ui = find_webview(CHROME_VIEW_LABEL);
  if (ui == nullptr) return {};
  return deliver_event(ui->view(), event, payload);
}

Status GtkShell::reload(std::string_view label) {
  const WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  webkit_web_view_reload(found->view());
  return {};
}

Status GtkShell::set_zoom(std::string_view label, double factor) {
  const WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  webkit_web_view_set_zoom_level(found->view(), factor);
  return {};
}

Status GtkShell::print(std::string_view label) {
  const WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  const ShellWindow* window = find_window(found->window);
  if (window == nullptr) return window_not_found();
  print_page_later(found->view(), window->window());
  return {};
}

Status GtkShell::toggle_inspector(std::string_view label) {
  const WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  if (!found->tab) return error("the chrome page has no inspector");
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(found->view());
  // The inspector has a view of its own from its opening to its closing.
  if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  return {};
}

Status GtkShell::focus(std::string_view label) {
  const WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  if (!gtk_widget_grab_focus(GTK_WIDGET(found->view()))) return error("the webview cannot take the focus");
  return {};
}

Status GtkShell::ask_over_page(std::string_view label, PageQuestion question) {
  WebView* found = find_webview(label);
  if (found == nullptr || !found->tab) return webview_not_found();
  return found->tab->ask(std::move(question));
}

Status GtkShell::open_note_over_page(std::string_view label, PageNote note) {
  WebView* found = find_webview(label);
  if (found == nullptr || !found->tab) return webview_not_found();
  return found->tab->open_note(std::move(note));
}

Status GtkShell::place_note_over_page(std::string_view label, const Rect& place) {
  WebView* found = find_webview(label);
  if (found == nullptr || !found->tab) return webview_not_found();
  return found->tab->place_note(place);
}

Status GtkShell::end_note_over_page(std::string_view label, bool save) {
  WebView* found = find_webview(label);
  if (found == nullptr || !found->tab) return webview_not_found();
  return found->tab->end_note(save);
}

void GtkShell::get_cookies(std::string_view label, std::string_view url,
                           std::function<void(Result<std::vector<Cookie>>)> done) {
  const WebView* found = find_webview(label);
  if (found == nullptr) {
    main_.post([done = std::move(done)] { done(webview_not_found()); });
    return;
  }
  gtk::get_cookies(found->view(), url, going_.get(), std::move(done));
}

Result<const void*> GtkShell::cookie_store(std::string_view label) const {
  const WebView* found = find_webview(label);
  if (found == nullptr) return webview_not_found();
  return static_cast<const void*>(webkit_web_view_get_network_session(found->view()));
}

void GtkShell::delete_cookie(std::string_view label, const Cookie& cookie, std::function<void(Status)> done) {
  const WebView* found = find_webview(label);
  if (found == nullptr) {
    main_.post([done = std::move(done)] { done(webview_not_found()); });
    return;
  }
  gtk::delete_cookies(webkit_web_view_get_network_session(found->view()), cookie, going_.get(), std::move(done));
}

std::vector<WebKitNetworkSession*> GtkShell::tab_stores() const {
  std::vector<WebKitNetworkSession*> stores;
  if (WebKitNetworkSession* shared = sessions_.shared()) stores.push_back(shared);
  for (const auto& [label, view] : webviews_) {
    if (!view.tab) continue;
    WebKitNetworkSession* store = webkit_web_view_get_network_session(view.view());
    if (std::find(stores.begin(), stores.end(), store) == stores.end()) stores.push_back(store);
  }
  return stores;
}

void GtkShell::delete_tab_cookie(const Cookie& cookie, std::function<void(Status)> done) {
  const auto stores = tab_stores();
  if (stores.empty()) {
    main_.post([done = std::move(done)] { done({}); });
    return;
  }
  // Answers once, with the first failure, when every store has.
  struct Join {
    std::size_t pending;
    Status result;
    std::function<void(Status)> done;
  };
  auto join = std::make_shared<Join>(Join{stores.size(), {}, std::move(done)});
  for (WebKitNetworkSession* store : stores) {
    gtk::delete_cookies(store, cookie, going_.get(), [join](Status deleted) {
      if (!deleted && join->result) join->result = std::move(deleted);
      if (--join->pending == 0) join->done(std::move(join->result));
    });
  }
}

void GtkShell::clear_site_data(std::string_view label, std::string_view host, std::function<void(Status)> done) {
  const WebView* found = find_webview(label);
  if (found == nullptr) {
    main_.post([done = std::move(done)] { done(webview_not_found()); });
    return;
  }
  remove_site_data(webkit_web_view_get_network_session(found->view()), host, going_.get(), std::move(done));
}

void GtkShell::clear_tab_data(std::function<void()> done) {
  const auto stores = tab_stores();
  if (stores.empty()) {
    main_.post(std::move(done));
    return;
  }
  clear_website_data(stores, going_.get(), std::move(done));
}

bool GtkShell::is_data_dir_in_use(const std::filesystem::path& dir) const {
  const auto& shared = sessions_.shared_dir();
  if (!shared) return false;
  std::error_code failure;
  return *shared == dir || std::filesystem::equivalent(*shared, dir, failure);
}

void GtkShell::call_function(std::string_view label, std::string_view body, std::function<void(Result<Json>)> done,
                             std::string_view world) {
  const WebView* found = find_webview(label);
  if (found == nullptr) {
    done(webview_not_found());
    return;
  }
  gtk::call_function(found->view(), body, std::move(done), world);
}

WebKitWebView* GtkShell::web_view(std::string_view label) const {
  const WebView* found = find_webview(label);
  return found != nullptr ? found->view() : nullptr;
}

std::optional<Rect> GtkShell::allocation(std::string_view label) const {
  const WebView* found = find_webview(label);
  if (found == nullptr) return std::nullopt;
  const ShellWindow* window = find_window(found->window);
  if (window == nullptr) return std::nullopt;
  graphene_rect_t rect;
  if (!gtk_widget_compute_bounds(found->widget(), window->content(), &rect)) return std::nullopt;
  return Rect{rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

GtkWidget* GtkShell::note_field(std::string_view label) const {
  const WebView* found = find_webview(label);
  return found != nullptr && found->tab ? found->tab->note() : nullptr;
}

GtkWidget* GtkShell::question_bar(std::string_view label) const {
  const WebView* found = find_webview(label);
  return found != nullptr && found->tab ? found->tab->question() : nullptr;
}

bool GtkShell::is_mapped(std::string_view label) const {
  const WebView* found = find_webview(label);
  return found != nullptr && gtk_widget_get_mapped(found->widget());
}

std::optional<Rect> GtkShell::bounds(std::string_view label) const {
  const WebView* found = find_webview(label);
  if (found == nullptr) return std::nullopt;
  return found->bounds;
}

std::optional<std::string> GtkShell::title(std::string_view window) const {
  const ShellWindow* found = find_window(window);
  if (found == nullptr) return std::nullopt;
  const char* title = gtk_window_get_title(found->window());
  return std::string(title != nullptr ? title : "");
}

Status GtkShell::resize_window(std::string_view window, int width, int height) {
  ShellWindow* found = find_window(window);
  if (found == nullptr) return window_not_found();
  gtk_window_set_default_size(found->window(), width, height);
  return {};
}

Status GtkShell::request_close(std::string_view window) {
  ShellWindow* found = find_window(window);
  if (found == nullptr) return window_not_found();
  gtk_window_close(found->window());
  return {};
}

}  // namespace orvi::shell::gtk
