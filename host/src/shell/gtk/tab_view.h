#pragma once

#include <webkit/webkit.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/c_ptr.h"
#include "shell/download_allowance.h"
#include "shell/frame_downloads.h"
#include "shell/gtk/context_menu.h"
#include "shell/gtk/g_ref.h"
#include "shell/gtk/note_field.h"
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
  // Its documents run `site_scripts` too, from the first on.
  TabView(const TabViewOptions& options, const SiteScriptsByWorld& site_scripts, WebKitWebContext* context,
          WebKitNetworkSession* session, bool accelerated);
  ~TabView();
  TabView(const TabView&) = delete;
  TabView& operator=(const TabView&) = delete;

  // The handlers hear nothing more: the tab is closed, though its view may
  // live a little longer. A question put to the user goes, refused.
  void disconnect();

  WebKitWebView* view() const { return WEBKIT_WEB_VIEW(view_.get()); }
  // Loads `uri` as the browser's own request.
  void load(const std::string& uri);
  const TabHandlers& handlers() const { return handlers_; }
  // What the window places: the web view with what the tab shows over it.
  GtkWidget* widget() const { return frame_.get(); }
  // The question over the page while the user is asked; null otherwise.
  GtkWidget* question() const { return question_ ? question_->widget() : nullptr; }
  // Puts `question` over the page; fails while another is asked, while the
  // page is not shown, or when its document has been asked about the same
  // thing already.
  Status ask(PageQuestion question);
  enum class DownloadStart {
    Refused,
    SentByUser,  // a link that the user's own press sent
    ByThePage,
  };
  // A download that the page, or a frame inside it, starts: it goes ahead,
  // waits for the user's leave, or goes, as the page's allowance says. See
  // TabHandlers::on_permission_request.
  void admit_download(WebKitDownload* download, GCancellable* going, DownloadStart start);
  // From the next document on, in place of the site scripts of `world`
  // given before.
  void set_site_scripts(std::string_view world, const std::vector<SiteScript>& site_scripts);
  // The field over the page while it is open; null otherwise.
  GtkWidget* note() const { return note_ ? note_->widget() : nullptr; }
  // See Shell::open_note_over_page and the calls after it.
  Status open_note(PageNote note);
  Status place_note(const Rect& place);
  Status end_note(bool save);
  // Whether a download that the engine started at `uri` for this view may
  // go on (see may_save_download), and whether the user's press sent it.
  DownloadStart admits_download(const std::string& uri);
  // Whether `widget` belongs to the page's inspector, which docks inside the
  // web view.
  bool in_inspector(GtkWidget* widget) const;

 private:
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char* failing_uri, GError* error, gpointer self);
  static void on_title(GObject*, GParamSpec*, gpointer self);
  static void on_uri(GObject*, GParamSpec*, gpointer self);
  static gboolean on_address_settled(gpointer self);
  static gboolean on_input_event(GtkEventControllerLegacy*, GdkEvent* event, gpointer self);
  static gboolean on_click_ended(gpointer self);
  static void on_keyboard_entered(GtkEventControllerFocus*, gpointer self);
  static gboolean on_inspector_key(GtkEventControllerLegacy*, GdkEvent* event, gpointer self);
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);
  static gboolean on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer self);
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
  // Asks whether the page may save the files that wait, once no other
  // question stands.
  void ask_about_downloads();
  // Lets the waiting files go ahead, or drops them.
  void settle_held_downloads(bool allowed);
  // The page that asked is gone: what it waits for is refused.
  void refuse_waiting();
  // Whether the user has just clicked in the page, a click not taken yet by
  // a note field; takes it.
  bool take_user_click();
  // The field goes; `on_end` hears how, unless the page it was for has gone.
  void finish_note(PageNote::End how, const std::string& text);
  void drop_note();

  // A request that arrived while the user was being asked another.
  struct WaitingRequest {
    GRef<WebKitPermissionRequest> request;
    std::vector<PermissionKind> kinds;
  };

  TabHandlers handlers_;
  GRef<WebKitUserContentManager> content_manager_;
  std::vector<std::unique_ptr<WorldChannel>> channels_;
  // The site scripts in the content manager, by world.
  std::map<std::string, std::vector<CPtr<WebKitUserScript, webkit_user_script_unref>>, std::less<>> site_scripts_;
  GRef<GtkWidget> view_;
  GRef<GtkWidget> frame_;
  GtkEventController* input_ = nullptr;           // the web view's
  GtkEventController* inspector_keys_ = nullptr;  // the web view's
  GtkEventController* keyboard_ = nullptr;        // the frame's
  std::unique_ptr<PageContextMenu> context_menu_;
  // The address of the page the view shows, as last told to the handlers
  // (empty until a page commits), and the wait for a change of it to settle.
  std::string page_uri_;
  guint address_source_ = 0;
  // The question the user is being asked, and the request it is about, if
  // any. Permission requests that come meanwhile wait.
  GRef<WebKitPermissionRequest> asked_;
  std::function<void(bool accepted)> on_asked_answer_;
  std::unique_ptr<QuestionBar> question_;
  std::deque<WaitingRequest> waiting_;
  // What the page's document has been asked about once already.
  std::set<std::string, std::less<>> asked_once_;
  // How many more files the page may save by itself, the files that wait
  // for the user's leave, and whether the question standing is about them.
  DownloadAllowance allowance_;
  std::vector<GRef<WebKitDownload>> held_downloads_;
  bool asking_downloads_ = false;
  // The note field over the page, and who hears how it went.
  std::unique_ptr<NoteField> note_;
  std::function<void(PageNote::End how, const std::string& text)> on_note_end_;
  // The user's primary button went down in the page and is not up yet; when
  // it last came up after that, in monotonic microseconds (0: no click to take).
  bool primary_down_ = false;
  gint64 clicked_at_ = 0;
  guint keyboard_source_ = 0;  // gives the note field the keyboard back
  // The field was just ended by a key, still held: its release is the field's.
  bool key_release_to_drop_ = false;
  // The address the browser asked the view to load, until that load begins.
  std::optional<std::string> requested_uri_;
  // The load under way has failed.
  bool failed_ = false;
  // The failing address of the load that just failed, whose error page the
  // engine loads next, and whether the load under way is that error page.
  std::optional<std::string> error_page_for_;
  bool in_error_page_ = false;
  // Where the user's clicks and keys sent this page's frames: a frame saves a
  // file only there, one for each click or key.
  UserNavigations user_navigations_;
  // Every navigation of this page's frames that waits for its response.
  PendingNavigations pending_navigations_;
};

}  // namespace orvi::shell::gtk
