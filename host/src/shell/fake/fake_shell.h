#pragma once

// A display-free Shell for unit tests: it keeps windows and web views as plain
// records, runs posted work when asked, and remembers what it was told to do.

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "shell/shell.h"

namespace orvi::shell {

struct FakeWebView {
  std::string label;
  std::string window;
  bool chrome = false;  // the compiled-in chrome view
  Json page_config;     // chrome view only
  std::string url;
  Rect bounds;
  bool visible = true;
  int times_hidden = 0;                    // set_visible(false) calls on it while shown
  TabViewOptions options;                  // tab views only
  std::vector<std::string> scripts;        // evaluated, in order
  std::vector<WorldScript> world_scripts;  // evaluated in a script world, in order
  // The view's own store: set_cookie replaces a cookie of the same name, domain and path.
  std::vector<Cookie> cookies;
  int cookie_reads = 0;  // get_cookies calls
  // Views given one name here answer cookie_store alike, as the browser's
  // ordinary tabs do; the cookies each holds stay its own.
  std::string store_name;
  std::vector<std::string> loads;              // load_url calls, in order
  std::optional<std::string> provisional_url;  // a load not yet committed
  std::string page_url;                        // the committed page's address; empty before the first
  int reloads = 0;
  double zoom = 1.0;
  int prints = 0;
  int inspector_toggles = 0;
  std::optional<PageQuestion> question;           // asked over the page, not answered yet
  std::set<std::string, std::less<>> asked_once;  // see PageQuestion::once_per_document
  // The note field over the page while it is open: `text` is what it holds
  // now, as the user typed it.
  std::optional<PageNote> note;
  bool clicked = false;  // the user has just clicked in the page
  // The next pages that arrive came with a certificate the engine flagged.
  bool certificate_flagged = false;
};

struct FakeWindow {
  WindowOptions options;
  std::string title;
  double scale = 1.0;
  PhysicalSize size;
};

struct EmittedEvent {
  std::string name;
  Json payload;
};

class FakeShell : public Shell {
 public:
  // Work posted from any thread waits here until run_posted().
  void post_to_main(std::function<void()> work) override;
  // Runs posted work, including work posted while running; answers how much ran.
  std::size_t run_posted();
  // Runs posted work until `done` holds or the time is up.
  bool run_posted_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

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
  // The cookies of a web view that a browser's store would send to `url`,
  // answered through posted work.
  void get_cookies(std::string_view label, std::string_view url,
                   std::function<void(Result<std::vector<Cookie>>)> done) override;
  // A store of the view's own, unless views were given one `store_name`.
  Result<const void*> cookie_store(std::string_view label) const override;
  void delete_cookie(std::string_view label, const Cookie& cookie, std::function<void(Status)> done) override;
  // Deletes from every tab web view's cookies and answers through posted work.
  void delete_tab_cookie(const Cookie& cookie, std::function<void(Status)> done) override;
  Status set_application_menu(const std::vector<Submenu>& menu,
                              std::function<void(const std::string& id)> on_item) override;
  Status emit_to_ui(std::string_view event, const Json& payload) override;
  Status reload(std::string_view label) override;
  Status set_zoom(std::string_view label, double factor) override;
  Status print(std::string_view label) override;
  Status toggle_inspector(std::string_view label) override;
  Status focus(std::string_view label) override;
  Status ask_over_page(std::string_view label, PageQuestion question) override;
  // The user answers the question over the page of `label`; false when none
  // is asked there.
  bool answer_question(std::string_view label, bool accepted);
  // The note field's rules: opened or saved only once a click of the user's
  // in the page (user_clicks), one click each; one field at a time.
  Status open_note_over_page(std::string_view label, PageNote note) override;
  Status place_note_over_page(std::string_view label, const Rect& place) override;
  Status end_note_over_page(std::string_view label, bool save) override;
  // The user clicks in the page of `label`.
  void user_clicks(std::string_view label);
  // The user leaves the note field of `label` with Enter (Saved, with its
  // text) or Escape; false when none is open there.
  bool user_ends_note(std::string_view label, PageNote::End how);
  // Notes the call (the fake keeps no site storage) and answers through
  // posted work.
  void clear_site_data(std::string_view label, std::string_view host, std::function<void(Status)> done) override;
  // Empties every tab web view's cookies and answers through posted work.
  void clear_tab_data(std::function<void()> done) override;
  bool is_data_dir_in_use(const std::filesystem::path& dir) const override;

  // What the tests look at and arrange.
  std::map<std::string, FakeWindow, std::less<>> windows;
  std::map<std::string, FakeWebView, std::less<>> webviews;
  std::vector<EmittedEvent> events;  // what the chrome heard: nothing while there is no `ui`
  std::string focused;               // the web view last focused
  int data_clears = 0;
  struct SiteDataClear {
    std::string label;
    std::string host;
  };
  std::vector<SiteDataClear> site_data_clears;
  // The application menu as last set, and how many times it was set.
  std::vector<Submenu> menu;
  int menu_sets = 0;
  // Chooses a menu item as the user would: its id goes to the menu's handler.
  void choose_menu_item(const std::string& id);
  // The data folders of non-private tab web views made so far: their store
  // lives on for the whole run.
  std::set<std::filesystem::path> data_dirs_in_use;
  // The site scripts as last set, by world.
  SiteScriptsByWorld site_scripts;
  // Makes the named operation fail with this text ("add_tab_view", "set_visible",
  // "load_url", "scale_factor", "inner_size", "evaluate_script", "evaluate_script_in_world", "reload",
  // "set_zoom", "print", "toggle_inspector", "focus", "get_cookies", "delete_cookie", ...).
  std::map<std::string, std::string, std::less<>> failures;

  // A load the page starts itself (a link, a script, a form), in WebKit's
  // order: the tab's navigation handler is asked, the load starts while the
  // view still shows the old address, and the address changes only when the
  // new page commits. False when the handler refused the navigation.
  bool page_starts_load(std::string_view label, const std::string& url);
  // The load under way (the page's own, the browser's, or the view's first)
  // commits: the view's address changes and the handlers hear the new page,
  // then the load finishes.
  void page_finishes_load(std::string_view label);
  // The load under way ends without a page of its own (a network error, a
  // download): the view goes back to the page it shows.
  void page_load_fails(std::string_view label);

  FakeWebView& webview(std::string_view label);
  std::vector<EmittedEvent> events_named(std::string_view name) const;
  // Every event as "name compact-payload", in order.
  std::vector<std::string> event_lines() const;

 private:
  std::optional<Error> failure(std::string_view operation) const;

  std::function<void(const std::string&)> on_menu_item_;
  // Where the store names live: their addresses are the stores' identities.
  mutable std::set<std::string, std::less<>> store_names_;
  std::mutex posted_mutex_;
  std::deque<std::function<void()>> posted_;
};

class FakeNotifier : public Notifier {
 public:
  struct Shown {
    std::string title;
    std::optional<std::string> body;
  };
  std::vector<Shown> shown;
  std::optional<std::string> fail_with;

 protected:
  Status show(const std::string& title, const std::optional<std::string>& body) override;
};

class FakeOpener : public Opener {
 public:
  Status open_url(const std::string& url) override;
  Status open_path(const std::filesystem::path& path) override;
  Status reveal_path(const std::filesystem::path& path) override;
  std::vector<std::string> opened_urls;
  std::vector<std::filesystem::path> opened_paths;
  std::vector<std::filesystem::path> revealed_paths;
  std::optional<std::string> fail_with;
};

class FakePaths : public Paths {
 public:
  explicit FakePaths(std::filesystem::path root) : root_(std::move(root)) {}
  Result<std::filesystem::path> app_data_dir() const override;
  Result<std::filesystem::path> download_dir() const override;
  std::optional<std::string> fail_with;
  // The download folder alone is unknown, with this reason.
  std::optional<std::string> no_download_dir;
  // How often the data folder was asked for: every read or write of a file
  // in it asks.
  mutable std::atomic<int> data_dir_asks{0};

 private:
  std::filesystem::path root_;
};

}  // namespace orvi::shell
