#include "shell/gtk/tab_view.h"

#include <algorithm>
#include <chrono>

#include "shell/gtk/download_watch.h"

namespace orvi::shell::gtk {
namespace {

std::string uri_of(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr ? uri : "";
}

// Whether the engine flagged the certificate of the page the view now shows.
// Over plain http there is none; over https a page arrives with a flagged
// one only where the session was told to accept it.
bool certificate_flagged(WebKitWebView* view) {
  GTlsCertificate* certificate = nullptr;
  GTlsCertificateFlags errors = G_TLS_CERTIFICATE_NO_FLAGS;
  if (webkit_web_view_get_tls_info(view, &certificate, &errors) == FALSE) return false;
  return certificate == nullptr || errors != G_TLS_CERTIFICATE_NO_FLAGS;
}

std::string request_uri(WebKitNavigationPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri != nullptr ? uri : "";
}

// The engine puts its own error page in the place of a page whose load
// failed, unless the load was stopped, replaced by another, turned into a
// download or handed on to the media player.
bool engine_shows_error_page(const GError* error) {
  return error != nullptr && !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
         !g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) &&
         !g_error_matches(error, WEBKIT_MEDIA_ERROR, WEBKIT_MEDIA_ERROR_WILL_HANDLE_LOAD);
}

// What decides the fate of a response; `by_user`: the user's input sent its
// frame there and has saved no file yet.
FrameResponse frame_response(WebKitResponsePolicyDecision* decision, bool by_user) {
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* disposition = headers != nullptr ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  const guint status = webkit_uri_response_get_status_code(response);
  FrameResponse facts;
  facts.main_frame = webkit_response_policy_decision_is_main_frame_main_resource(decision) != FALSE;
  facts.attachment = disposition != nullptr && is_attachment(disposition);
  facts.showable = webkit_response_policy_decision_is_mime_type_supported(decision) != FALSE;
  // "No Content" and "Reset Content" leave the page as it is: nothing to save.
  facts.has_content = status != 204 && status != 205;
  facts.by_user = by_user;
  return facts;
}

// Files a page saves beyond its allowance that may wait for the user's
// answer at once; a page that starts more meanwhile loses them. Each one
// waiting holds its connection open.
constexpr std::size_t MAX_HELD_DOWNLOADS = 16;

// What a request asks for; the microphone and the camera may come together.
std::vector<PermissionKind> permission_kinds(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    std::vector<PermissionKind> kinds;
    if (webkit_user_media_permission_is_for_audio_device(media)) kinds.push_back(PermissionKind::Microphone);
    if (webkit_user_media_permission_is_for_video_device(media)) kinds.push_back(PermissionKind::Camera);
    if (webkit_user_media_permission_is_for_display_device(media)) kinds.push_back(PermissionKind::DisplayCapture);
    if (kinds.empty()) kinds.push_back(PermissionKind::Other);
    return kinds;
  }
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return {PermissionKind::Geolocation};
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {PermissionKind::Notifications};
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return {PermissionKind::ClipboardRead};
  if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) return {PermissionKind::PointerLock};
  if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)) return {PermissionKind::MediaKeySystemAccess};
  return {PermissionKind::Other};
}

// Document start, top-level frame only; in the page's world without a name.
void add_script(WebKitUserContentManager* manager, const std::string& source, const char* world) {
  CPtr<WebKitUserScript, webkit_user_script_unref> script(
      world == nullptr
          ? webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)
          : webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

GRef<WebKitUserContentManager> content_manager_with(const TabViewOptions& options) {
  auto manager = GRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  for (const auto& source : options.init_scripts) add_script(manager.get(), source, nullptr);
  for (const auto& script : options.world_scripts) add_script(manager.get(), script.source, script.world.c_str());
  return manager;
}

}  // namespace

TabView::TabView(const TabViewOptions& options, const SiteScriptsByWorld& site_scripts, WebKitWebContext* context,
                 WebKitNetworkSession* session, bool accelerated)
    : handlers_(options.handlers) {
  auto settings = GRef<WebKitSettings>::adopt(webkit_settings_new());
  if (!accelerated) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  if (!options.user_agent.empty()) webkit_settings_set_user_agent(settings.get(), options.user_agent.c_str());
  // The inspector opens only where developer extras are on.
  webkit_settings_set_enable_developer_extras(settings.get(), TRUE);
  content_manager_ = content_manager_with(options);
  for (const auto& script : options.world_scripts) open_world_channel(script.world);
  for (const auto& world : options.world_channels) open_world_channel(world);
  // Before the first load starts.
  for (const auto& [world, scripts] : site_scripts) set_site_scripts(world, scripts);
  view_ = GRef<GtkWidget>::sink(
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session,
                              "user-content-manager", content_manager_.get(), "settings", settings.get(), nullptr)));
  frame_ = GRef<GtkWidget>::sink(gtk_overlay_new());
  gtk_overlay_set_child(GTK_OVERLAY(frame_.get()), view_.get());
  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_.get(), "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view_.get(), "notify::title", G_CALLBACK(on_title), this);
  g_signal_connect(view_.get(), "notify::uri", G_CALLBACK(on_uri), this);
  g_signal_connect(view_.get(), "permission-request", G_CALLBACK(on_permission_request), this);
  g_signal_connect(view_.get(), "show-notification", G_CALLBACK(on_show_notification), this);
  g_signal_connect(view_.get(), "create", G_CALLBACK(on_create), this);
  // Before the web view's own handlers, which hand presses and keys to the
  // page.
  input_ = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(input_, GTK_PHASE_CAPTURE);
  g_signal_connect(input_, "event", G_CALLBACK(on_input_event), this);
  gtk_widget_add_controller(view_.get(), input_);
  // After the inspector, which docks inside the web view, and before the web
  // view's own handlers, which would hand its keys to the page.
  inspector_keys_ = gtk_event_controller_legacy_new();
  g_signal_connect(inspector_keys_, "event", G_CALLBACK(on_inspector_key), this);
  gtk_widget_add_controller(view_.get(), inspector_keys_);
  // On the frame: a field shown over the page takes the keyboard from the
  // chrome as the page would.
  keyboard_ = gtk_event_controller_focus_new();
  g_signal_connect(keyboard_, "enter", G_CALLBACK(on_keyboard_entered), this);
  gtk_widget_add_controller(frame_.get(), keyboard_);
  context_menu_ = std::make_unique<PageContextMenu>(view(), handlers_.on_open_in_new_tab);
  load(options.url);
}

void TabView::load(const std::string& uri) {
  requested_uri_ = uri;
  allowance_.browser_load();
  webkit_web_view_load_uri(view(), uri.c_str());
}

TabView::~TabView() { disconnect(); }

void TabView::disconnect() {
  refuse_waiting();
  drop_note();
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  g_signal_handlers_disconnect_by_data(input_, this);
  g_signal_handlers_disconnect_by_data(inspector_keys_, this);
  g_signal_handlers_disconnect_by_data(keyboard_, this);
  context_menu_.reset();
  if (address_source_ != 0) g_source_remove(std::exchange(address_source_, 0));
  if (keyboard_source_ != 0) g_source_remove(std::exchange(keyboard_source_, 0));
  for (const auto& channel : channels_) g_signal_handlers_disconnect_by_data(content_manager_.get(), channel.get());
}

bool TabView::in_inspector(GtkWidget* widget) const {
  auto* inspector_view = GTK_WIDGET(webkit_web_inspector_get_web_view(webkit_web_view_get_inspector(view())));
  return widget != nullptr && inspector_view != nullptr &&
         (widget == inspector_view || gtk_widget_is_ancestor(widget, inspector_view));
}

void TabView::set_site_scripts(std::string_view world, const std::vector<SiteScript>& site_scripts) {
  if (auto given = site_scripts_.find(world); given != site_scripts_.end()) {
    for (const auto& script : given->second) {
      webkit_user_content_manager_remove_script(content_manager_.get(), script.get());
    }
    site_scripts_.erase(given);
  }
  std::vector<CPtr<WebKitUserScript, webkit_user_script_unref>> added;
  for (const auto& site_script : site_scripts) {
    // The engine's patterns leave the port out: a host matches on any port. A
    // name with any other character (a "*", a "/") would widen its pattern to
    // other sites: it is left out.
    std::vector<std::string> patterns;
    for (const auto& host : site_script.hosts) {
      const bool plain = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
      });
      if (plain) patterns.push_back("*://" + host + "/*");
    }
    if (patterns.empty()) continue;
    std::vector<const char*> allowed;
    for (const auto& pattern : patterns) allowed.push_back(pattern.c_str());
    allowed.push_back(nullptr);
    CPtr<WebKitUserScript, webkit_user_script_unref> script(webkit_user_script_new_for_world(
        site_script.script.source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, site_script.script.world.c_str(), allowed.data(), nullptr));
    webkit_user_content_manager_add_script(content_manager_.get(), script.get());
    added.push_back(std::move(script));
  }
  if (!added.empty()) site_scripts_.emplace(std::string(world), std::move(added));
}

void TabView::open_world_channel(const std::string& world) {
  const bool opened =
      std::any_of(channels_.begin(), channels_.end(), [&](const auto& channel) { return channel->world == world; });
  if (opened) return;
  // Registered for that world alone: the page's own scripts have no such
  // handler, so nothing they post can arrive here.
  if (!webkit_user_content_manager_register_script_message_handler(content_manager_.get(), world.c_str(),
                                                                   world.c_str())) {
    return;
  }
  auto channel = std::make_unique<WorldChannel>(WorldChannel{this, world});
  const std::string signal = "script-message-received::" + world;
  g_signal_connect(content_manager_.get(), signal.c_str(), G_CALLBACK(on_world_message), channel.get());
  channels_.push_back(std::move(channel));
}

void TabView::on_world_message(WebKitUserContentManager*, JSCValue* message, gpointer data) {
  const auto* channel = static_cast<WorldChannel*>(data);
  const auto& handler = channel->tab->handlers_.on_world_message;
  if (!handler || !jsc_value_is_string(message)) return;
  GCharPtr text(jsc_value_to_string(message));
  if (text) handler(channel->world, text.get());
}

gboolean TabView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) {
  auto* me = static_cast<TabView*>(self);
  auto& handlers = me->handlers_;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    const std::string uri = request_uri(navigation);
    // A load of the failing address asked anew (a reload) is no error page.
    if (me->error_page_for_ == uri) me->error_page_for_.reset();
    if (handlers.on_navigation && !handlers.on_navigation(uri)) {
      webkit_policy_decision_ignore(decision);
      // The browser's own load refused before it began: no load event comes,
      // and the view stays on its page.
      if (me->requested_uri_ == uri) {
        me->requested_uri_.reset();
        if (handlers.on_page_load) handlers.on_page_load(LoadEvent::Failed, me->page_uri_);
      }
      return TRUE;
    }
    // The user's click or key, or a script running inside its handler; a
    // redirect comes again with the same mark and its new address.
    if (webkit_navigation_action_is_user_gesture(webkit_navigation_policy_decision_get_navigation_action(navigation))) {
      me->user_navigations_.note(uri);
    }
    me->pending_navigations_.note(uri);
    return FALSE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Copied before the handler runs: it may close this very view.
    const std::string uri = request_uri(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    webkit_policy_decision_ignore(decision);
    if (handlers.on_new_window) handlers.on_new_window(uri);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    const auto input = uri != nullptr ? me->user_navigations_.take(uri) : std::nullopt;
    if (uri != nullptr) me->pending_navigations_.responded(uri);
    const FrameResponse facts = frame_response(response, input.has_value());
    if (!facts.main_frame) me->pending_navigations_.frame_loaded();
    switch (response_use(facts)) {
      case ResponseUse::Download:
        if (input) me->user_navigations_.spend(*input);
        webkit_policy_decision_download(decision);
        return TRUE;
      case ResponseUse::Drop:
        webkit_policy_decision_ignore(decision);
        return TRUE;
      case ResponseUse::EngineDefault:
        return FALSE;
    }
  }
  return FALSE;
}

GtkWidget* TabView::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  // Reached without a new-window decision when the user opens a link that
  // targets another window from the context menu's "Open Link".
  const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string uri = raw != nullptr ? raw : "";
  auto& handlers = static_cast<TabView*>(self)->handlers_;
  if (handlers.on_new_window) handlers.on_new_window(uri);
  return nullptr;
}

void TabView::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* me = static_cast<TabView*>(self);
  const auto& handlers = me->handlers_;
  if (event == WEBKIT_LOAD_STARTED) {
    me->failed_ = false;
    me->requested_uri_.reset();
    const std::string uri = uri_of(view);
    // The error page of the load that just failed, which has been told
    // already: it shows that load's failure, it is no visit of its own.
    me->in_error_page_ = me->error_page_for_ == uri;
    me->error_page_for_.reset();
    if (!me->in_error_page_ && handlers.on_page_load) handlers.on_page_load(LoadEvent::Started, uri);
  } else if (event == WEBKIT_LOAD_COMMITTED) {
    // The page that asked has gone; a load that ends as a download leaves it.
    me->refuse_waiting();
    me->asked_once_.clear();
    me->allowance_.new_document();
    // So have its frames, with what the user sent them to, and its note.
    me->user_navigations_.clear();
    me->pending_navigations_.clear();
    me->drop_note();
    // Only the view's own page commits here, never a frame inside it, and
    // with the address it ended at after any redirect.
    me->page_uri_ = uri_of(view);
    const auto change = me->in_error_page_ ? AddressChange::ErrorPage : AddressChange::NewDocument;
    if (change == AddressChange::NewDocument && handlers.on_page_certificate) {
      handlers.on_page_certificate(me->page_uri_, certificate_flagged(view));
    }
    if (handlers.on_page_address) handlers.on_page_address(me->page_uri_, change);
  } else if (event == WEBKIT_LOAD_FINISHED) {
    // A failed load, a response turned into a download included, still ends
    // with FINISHED, and so does the error page shown for it.
    const bool failed = std::exchange(me->failed_, false);
    if (std::exchange(me->in_error_page_, false) || (failed && !me->error_page_for_)) {
      // Stopped for a load the browser asked for since it started: that one
      // tells its own fate, and the page shown is not what the tab is going
      // to.
      if (!me->requested_uri_ && handlers.on_page_load) handlers.on_page_load(LoadEvent::Failed, me->page_uri_);
      return;
    }
    // The engine's error page comes next, as a load of its own.
    if (failed) return;
    const std::string uri = uri_of(view);
    // Address changes are not told while a load goes on: the page may have
    // moved within its document before it finished loading.
    if (handlers.on_page_address && !me->page_uri_.empty() && uri != me->page_uri_) {
      me->page_uri_ = uri;
      handlers.on_page_address(uri, AddressChange::SameDocument);
    }
    if (handlers.on_page_load) handlers.on_page_load(LoadEvent::Finished, uri);
  }
}

// The address also changes as soon as the browser asks for a load, before
// the engine starts it; a change that no load follows within a moment is the
// document's own.
void TabView::on_uri(GObject*, GParamSpec*, gpointer self) {
  auto* me = static_cast<TabView*>(self);
  if (!me->handlers_.on_page_address || webkit_web_view_is_loading(me->view())) return;
  constexpr guint SETTLE_MS = 50;
  if (me->address_source_ != 0) g_source_remove(me->address_source_);
  me->address_source_ = g_timeout_add(SETTLE_MS, on_address_settled, me);
}

gboolean TabView::on_address_settled(gpointer self) {
  auto* me = static_cast<TabView*>(self);
  me->address_source_ = 0;
  const std::string uri = uri_of(me->view());
  // A view that has shown no page yet has no document to move within.
  if (webkit_web_view_is_loading(me->view()) || uri.empty() || me->page_uri_.empty() || uri == me->page_uri_) {
    return G_SOURCE_REMOVE;
  }
  me->page_uri_ = uri;
  me->handlers_.on_page_address(uri, AddressChange::SameDocument);
  return G_SOURCE_REMOVE;
}

gboolean TabView::on_input_event(GtkEventControllerLegacy*, GdkEvent* event, gpointer self) {
  const GdkEventType type = gdk_event_get_event_type(event);
  auto* me = static_cast<TabView*>(self);
  if (type == GDK_BUTTON_RELEASE && gdk_button_event_get_button(event) == GDK_BUTTON_PRIMARY) {
    if (std::exchange(me->primary_down_, false)) me->clicked_at_ = g_get_monotonic_time();
    // The click gave the page the keyboard; the keys typed next are still the
    // note's, unless the page closes it. Once the web view has handled the
    // release, before any later key.
    if (me->note_ && me->keyboard_source_ == 0) {
      me->keyboard_source_ = g_idle_add_full(G_PRIORITY_HIGH, on_click_ended, me, nullptr);
    }
    return FALSE;
  }
  if (type == GDK_KEY_RELEASE && std::exchange(me->key_release_to_drop_, false)) {
    const guint key = gdk_key_event_get_keyval(event);
    return key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter || key == GDK_KEY_Escape;
  }
  if (type != GDK_BUTTON_PRESS && type != GDK_KEY_PRESS) return FALSE;
  me->user_navigations_.user_input();
  me->allowance_.user_input();
  const auto& handlers = me->handlers_;
  const bool with_ctrl = (gdk_event_get_modifier_state(event) & (GDK_CONTROL_MASK | GDK_META_MASK)) != 0;
  if (type == GDK_KEY_PRESS) {
    // Enter on a focused link clicks it, with Ctrl held as for the mouse.
    const guint key = gdk_key_event_get_keyval(event);
    if (handlers.on_new_tab_press && with_ctrl && (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter)) {
      handlers.on_new_tab_press(NewTabPress::CtrlEnter);
    }
    return FALSE;
  }
  const guint button = gdk_button_event_get_button(event);
  if (handlers.on_new_tab_press && button == GDK_BUTTON_MIDDLE) handlers.on_new_tab_press(NewTabPress::MiddleButton);
  if (handlers.on_new_tab_press && button == GDK_BUTTON_PRIMARY && with_ctrl) {
    handlers.on_new_tab_press(NewTabPress::CtrlClick);
  }
  if (button == GDK_BUTTON_PRIMARY) me->primary_down_ = true;
  if (handlers.on_mouse_pressed && button == GDK_BUTTON_PRIMARY) handlers.on_mouse_pressed();
  return FALSE;  // the page gets the press or key as usual
}

void TabView::on_keyboard_entered(GtkEventControllerFocus*, gpointer self) {
  const auto& handlers = static_cast<TabView*>(self)->handlers_;
  if (handlers.on_keyboard_entered) handlers.on_keyboard_entered();
}

gboolean TabView::on_click_ended(gpointer self) {
  auto* me = static_cast<TabView*>(self);
  me->keyboard_source_ = 0;
  if (me->note_) me->note_->take_keyboard();
  return G_SOURCE_REMOVE;
}

// The inspector hands each key that it leaves alone on to the widgets around
// it, the page's web view first, which would give it to the page: its
// presses of Shift and Control, and the releases of keys typed there.
gboolean TabView::on_inspector_key(GtkEventControllerLegacy*, GdkEvent* event, gpointer self) {
  const GdkEventType type = gdk_event_get_event_type(event);
  if (type != GDK_KEY_PRESS && type != GDK_KEY_RELEASE) return FALSE;
  const auto* me = static_cast<TabView*>(self);
  GtkRoot* root = gtk_widget_get_root(me->view_.get());
  return root != nullptr && me->in_inspector(gtk_root_get_focus(root));
}

gboolean TabView::on_load_failed(WebKitWebView*, WebKitLoadEvent, char* failing_uri, GError* error, gpointer self) {
  auto* me = static_cast<TabView*>(self);
  me->failed_ = true;
  if (engine_shows_error_page(error) && failing_uri != nullptr) me->error_page_for_ = failing_uri;
  return FALSE;  // the engine's own handler shows its error page
}

void TabView::on_title(GObject* view, GParamSpec*, gpointer self) {
  auto& handlers = static_cast<TabView*>(self)->handlers_;
  const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view));
  if (handlers.on_title_changed) handlers.on_title_changed(title != nullptr ? title : "");
}

gboolean TabView::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self) {
  auto* me = static_cast<TabView*>(self);
  const auto& handler = me->handlers_.on_permission_request;
  if (!handler) return FALSE;
  auto kinds = permission_kinds(request);
  PermissionReply reply = handler(kinds);
  if (reply.answer == PermissionAnswer::Ask && me->question_) {
    // One question at a time: this one is put again once that is answered,
    // when a stored answer may settle it.
    me->waiting_.push_back({GRef<WebKitPermissionRequest>::retain(request), std::move(kinds)});
    return TRUE;
  }
  return me->answer(request, std::move(reply), true);
}

gboolean TabView::on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer self) {
  const auto& handler = static_cast<TabView*>(self)->handlers_.on_notification;
  if (!handler) return FALSE;
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  handler(title != nullptr ? title : "", body != nullptr ? body : "");
  return TRUE;
}

gboolean TabView::answer(WebKitPermissionRequest* request, PermissionReply reply, bool may_leave) {
  switch (reply.answer) {
    case PermissionAnswer::Allow:
      webkit_permission_request_allow(request);
      return TRUE;
    case PermissionAnswer::Deny:
      webkit_permission_request_deny(request);
      return TRUE;
    case PermissionAnswer::Default:
      if (may_leave) return FALSE;
      webkit_permission_request_deny(request);
      return TRUE;
    case PermissionAnswer::Ask:
      put_question(std::move(reply.prompt), GRef<WebKitPermissionRequest>::retain(request));
      return TRUE;
  }
  return FALSE;
}

Status TabView::ask(PageQuestion question) {
  if (question_) return error("A question is asked over the page already");
  if (!gtk_widget_is_visible(frame_.get())) return error("The page is not shown");
  if (!question.once_per_document.empty() && !asked_once_.insert(question.once_per_document).second) {
    return error("The page has been asked about this already");
  }
  put_question(std::move(question), {});
  return {};
}

void TabView::admit_download(WebKitDownload* download, GCancellable* going, DownloadStart start) {
  switch (start == DownloadStart::SentByUser ? allowance_.take_sent_by_user() : allowance_.take()) {
    case DownloadAllowance::Verdict::Save:
      watch_download(download, handlers_, going, false);
      return;
    case DownloadAllowance::Verdict::Drop:
      watch_download(download, handlers_, going, true);
      drop_download(download);
      return;
    case DownloadAllowance::Verdict::Ask:
      watch_download(download, handlers_, going, true);
      if (held_downloads_.size() >= MAX_HELD_DOWNLOADS) {
        drop_download(download);
        return;
      }
      held_downloads_.push_back(GRef<WebKitDownload>::retain(download));
      ask_about_downloads();
      return;
  }
}

void TabView::ask_about_downloads() {
  if (question_ || held_downloads_.empty()) return;
  if (!handlers_.on_permission_request) {
    settle_held_downloads(false);
    return;
  }
  PermissionReply reply = handlers_.on_permission_request({PermissionKind::AutomaticDownloads});
  switch (reply.answer) {
    case PermissionAnswer::Allow:
    case PermissionAnswer::Deny:
      allowance_.answer(reply.answer == PermissionAnswer::Allow);
      settle_held_downloads(reply.answer == PermissionAnswer::Allow);
      return;
    case PermissionAnswer::Default:
      // Nobody to ask: the engine would save nothing more either.
      settle_held_downloads(false);
      return;
    case PermissionAnswer::Ask:
      put_question(std::move(reply.prompt), {});
      asking_downloads_ = true;
      return;
  }
}

void TabView::settle_held_downloads(bool allowed) {
  for (auto& download : std::exchange(held_downloads_, {})) {
    if (allowed) {
      let_download_go(download.get());
    } else {
      drop_download(download.get());
    }
  }
}

void TabView::put_question(PageQuestion question, GRef<WebKitPermissionRequest> request) {
  asked_ = std::move(request);
  on_asked_answer_ = std::move(question.on_answer);
  question_ = std::make_unique<QuestionBar>(GTK_OVERLAY(frame_.get()), question,
                                            [this](bool accepted) { on_question_answer(accepted); });
}

void TabView::on_question_answer(bool accepted) {
  auto request = std::move(asked_);
  auto on_answer = std::exchange(on_asked_answer_, nullptr);
  const bool about_downloads = std::exchange(asking_downloads_, false);
  question_.reset();
  // Stored first, so that the page's next request finds the answer.
  if (on_answer) on_answer(accepted);
  if (about_downloads) {
    allowance_.answer(accepted);
    settle_held_downloads(accepted);
  }
  if (request && accepted) {
    webkit_permission_request_allow(request.get());
  } else if (request) {
    webkit_permission_request_deny(request.get());
  }
  while (!question_ && !waiting_.empty()) {
    WaitingRequest next = std::move(waiting_.front());
    waiting_.pop_front();
    if (handlers_.on_permission_request) answer(next.request.get(), handlers_.on_permission_request(next.kinds), false);
  }
  ask_about_downloads();
}

TabView::DownloadStart TabView::admits_download(const std::string& uri) {
  const bool link = pending_navigations_.take(uri);
  const auto input = link ? user_navigations_.take(uri) : std::nullopt;
  if (!may_save_download(link, input.has_value(), pending_navigations_.has_frames())) return DownloadStart::Refused;
  if (!input) return DownloadStart::ByThePage;
  user_navigations_.spend(*input);
  // Marked as the user's before any press of theirs: the browser's own
  // script in the page sent it, which the engine counts as a gesture.
  return *input != UserNavigations::NO_INPUT ? DownloadStart::SentByUser : DownloadStart::ByThePage;
}

bool TabView::take_user_click() {
  const gint64 window_us = std::chrono::duration_cast<std::chrono::microseconds>(NOTE_CLICK_WINDOW).count();
  const gint64 clicked = std::exchange(clicked_at_, 0);
  return clicked != 0 && g_get_monotonic_time() - clicked <= window_us;
}

Status TabView::open_note(PageNote note) {
  if (!gtk_widget_is_visible(frame_.get())) return error("The page is not shown");
  // More would be cut off: the field would save what it could not show.
  if (g_utf8_strlen(note.text.c_str(), -1) > GTK_ENTRY_BUFFER_MAX_SIZE) return error("The note is too long");
  if (!take_user_click()) return error("The user did not click in the page");
  finish_note(PageNote::End::Closed, {});
  on_note_end_ = std::move(note.on_end);
  note_ = std::make_unique<NoteField>(GTK_OVERLAY(frame_.get()), view(), note,
                                      [this](PageNote::End how, const std::string& text) {
                                        // Ended by a key (Enter, Escape), whose release
                                        // would reach the page, which has the keyboard now.
                                        key_release_to_drop_ = true;
                                        finish_note(how, text);
                                      });
  note_->take_keyboard();
  return {};
}

Status TabView::place_note(const Rect& place) {
  if (!note_) return error("No note is open over the page");
  note_->place(place);
  return {};
}

Status TabView::end_note(bool save) {
  if (!note_) return error("No note is open over the page");
  if (!save) {
    finish_note(PageNote::End::Closed, {});
    return {};
  }
  if (!take_user_click()) return error("The user did not click in the page");
  finish_note(PageNote::End::Saved, note_->text());
  return {};
}

void TabView::finish_note(PageNote::End how, const std::string& text) {
  auto on_end = std::exchange(on_note_end_, nullptr);
  note_.reset();
  if (on_end) on_end(how, text);
}

void TabView::drop_note() {
  on_note_end_ = nullptr;
  note_.reset();
}

void TabView::refuse_waiting() {
  question_.reset();
  on_asked_answer_ = nullptr;
  asking_downloads_ = false;
  settle_held_downloads(false);
  if (asked_) webkit_permission_request_deny(std::exchange(asked_, {}).get());
  for (auto& waiting : std::exchange(waiting_, {})) webkit_permission_request_deny(waiting.request.get());
}

}  // namespace orvi::shell::gtk
