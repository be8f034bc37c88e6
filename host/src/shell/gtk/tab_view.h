#pragma once

#include <webkit/webkit.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/frame_downloads.h"
#include "shell/gtk/context_menu.h"
#include "shell/gtk/g_ref.h"
#include "shell/gtk/question_bar.h"
#include "shell/shell.h"

namespace orvi::shell::gtk {

// One tab's web view with the handlers the browser gave it. Signals reach the
// handlers only while this object lives and until it is disconnected.
class TabView {
 public:
  // Builds the web view in `context` and `session` with its own settings and
  // scripts, and starts loading the first address. Without `accelerated`, its
  // pages are painted without compositing.
  TabView(const TabViewOptions& options, WebKitWebContext* context, WebKitNetworkSession* session, bool accelerated);
  ~TabView();
  TabView(const TabView&) = delete;
  TabView& operator=(const TabView&) = delete;

  // The handlers hear nothing more: the tab is closed, though its view may
  // live a little longer. A question put to the user goes, refused.
  void disconnect();

  WebKitWebView* view() const { return WEBKIT_WEB_VIEW(view_.get()); }
  const TabHandlers& handlers() const { return handlers_; }
  // What the window places: the web view with what the tab shows over it.
  GtkWidget* widget() const { return frame_.get(); }
  // The question over the page while the user is asked; null otherwise.
  GtkWidget* question() const { return question_ ? question_->widget() : nullptr; }
  // Puts `question` over the page; fails while another is asked or while
  // the page is not shown.
  Status ask(PageQuestion question);
  // Whether `widget` belongs to the page's inspector, which docks inside the
  // web view.
  bool in_inspector(GtkWidget* widget) const;

 private:
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char* failing_uri, GError*, gpointer self);
  static void on_title(GObject*, GParamSpec*, gpointer self);
  static void on_uri(GObject*, GParamSpec*, gpointer self);
  static gboolean on_address_settled(gpointer self);
  static gboolean on_input_event(GtkEventControllerLegacy*, GdkEvent* event, gpointer self);
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);
  static void on_world_message(WebKitUserContentManager*, JSCValue* message, gpointer channel);

  // The channel of one script world: its messages reach on_world_message.
  struct WorldChannel {
    TabView* tab;
    std::string world;
  };
  void open_world_channel(const std::string& world);

  // Answers `request` as the handler says; a request given back to the
  // engine (`may_leave`) is refused otherwise, as the engine would.
  gboolean answer(WebKitPermissionRequest* request, PermissionReply reply, bool may_leave);
  // Puts `question` over the page, on behalf of `request` when there is one.
  void put_question(PageQuestion question, GRef<WebKitPermissionRequest> request);
  void on_question_answer(bool accepted);
  // The page that asked is gone: what it waits for is refused.
  void refuse_waiting();

  // A request that arrived while the user was being asked another.
  struct WaitingRequest {
    GRef<WebKitPermissionRequest> request;
    std::vector<PermissionKind> kinds;
  };

  TabHandlers handlers_;
  GRef<WebKitUserContentManager> content_manager_;
  std::vector<std::unique_ptr<WorldChannel>> channels_;
  GRef<GtkWidget> view_;
  GRef<GtkWidget> frame_;
  GtkEventController* input_ = nullptr;  // the web view's
  std::unique_ptr<PageContextMenu> context_menu_;
  // The page's address as last told to the handlers, and the wait for a
  // change of it to settle.
  std::string page_uri_;
  guint address_source_ = 0;
  // The question the user is being asked, and the request it is about, if
  // any. Permission requests that come meanwhile wait.
  GRef<WebKitPermissionRequest> asked_;
  std::function<void(bool accepted)> on_asked_answer_;
  std::unique_ptr<QuestionBar> question_;
  std::deque<WaitingRequest> waiting_;
  // The address of the last navigation the policy handler let through: the
  // load that starts next. Frames inside the page may set it too, so it is
  // taken only by the next start of a page load.
  std::optional<std::string> allowed_uri_;
  // The failing address of the load under way, once it has failed.
  std::optional<std::string> failed_uri_;
  // Where the user's clicks and keys sent this page's frames: a frame saves a
  // file only there, one for each click or key.
  UserNavigations user_navigations_;
};

}  // namespace orvi::shell::gtk
