#pragma once

// The narrow platform interface every subsystem speaks. Only shell/gtk talks to
// GTK and WebKit; shell/fake records calls for the unit tests.
//
// Threading: every member of Shell is called on the main thread, except
// post_to_main, which any thread may call. Handlers registered here are invoked
// on the main thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace orvi::shell {

// How long after the user's click in a page that page's note field may open
// or be saved: the click reaches the page, whose script then asks.
inline constexpr std::chrono::milliseconds NOTE_CLICK_WINDOW{2000};

// The web view that shows the chrome page; host events go to it alone.
inline constexpr std::string_view CHROME_VIEW_LABEL = "ui";

// Logical pixels: physical pixels divided by the window's scale factor.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

struct WindowOptions {
  std::string label;
  std::string title;
  double width = 0;  // inner size, logical pixels
  double height = 0;
  double min_width = 0;
  double min_height = 0;
};

enum class WindowEventKind { Resized, ScaleFactorChanged, FocusGained, FocusLost };

// Started: a load of the view's page began, in the view or by the page; the
// address is the view's, which for a load the page began is still the old
// page's. Finished: the load ended with its page shown; the address is the
// page's. Failed: it ended without a page of its own (a network error, the
// response turned into a download, the navigation refused or stopped); the
// address is that of the page the view still shows, empty when it has shown
// none. A load the browser asked for that is refused before it begins ends
// with Failed alone.
enum class LoadEvent { Started, Finished, Failed };

// The user's presses in a page that may open a link in a new tab.
enum class NewTabPress { MiddleButton, CtrlClick, CtrlEnter };

// How the page of a view came to be at its address.
enum class AddressChange {
  NewDocument,   // a load of the view's own page committed (redirects followed)
  SameDocument,  // the page moved within its document: the history API, a fragment
  ErrorPage,     // the engine shows its error page for a load that failed there
};

// What a page may ask the user's leave for.
enum class PermissionKind {
  Microphone,
  Camera,
  Geolocation,
  Notifications,
  ClipboardRead,
  DisplayCapture,
  Midi,
  Sensors,
  MediaKeySystemAccess,
  LocalFonts,
  WindowManagement,
  PointerLock,
  AutomaticDownloads,
  FileSystemAccess,
  Autoplay,
  Other,
};

// Default: the engine decides as it would with nobody to ask. Ask: the user
// is asked over the page (see PermissionReply).
enum class PermissionAnswer { Allow, Deny, Default, Ask };

// A question put to the user over a tab's page, answered with one of two
// buttons. It belongs to the window, not to the page: the page can neither
// see, click nor draw over it.
struct PageQuestion {
  std::string message;
  std::string accept;  // the button that says yes, such as "Allow"
  std::string refuse;  // the one that says no, such as "Block"
  // The user's answer, true for `accept`, told before the page learns
  // anything of it. Not told when the page goes (a new page, the tab closed)
  // before the user answers, which counts as no.
  std::function<void(bool accepted)> on_answer;
  // When not empty, a document of the page is asked about it once at most,
  // whatever the answer: a page that was told no cannot ask again and again
  // until the user gives in, nor one told yes ask for more. A new document
  // (not a move within the same one) may be asked again.
  std::string once_per_document;
};

// A one-line field of the window laid over a tab's page, for a text that the
// page must not see being typed. Every key typed into a field of the page's
// own document reaches the page's key handlers first, and some take keys
// from it ("/" or "s" jumping to a site's search box); the page's scripts can
// neither see, read nor type into this one.
struct PageNote {
  std::string text;  // what the field holds at first
  std::string placeholder;
  // Where the page shows its own field for the text, in its viewport, in the
  // page's CSS pixels: the field is laid over it, inside the page's view.
  Rect place;
  // How the field went, told at most once, never after the page it was
  // opened for has gone (a new document, the tab closed). `text` is the
  // field's text when it was saved, empty otherwise.
  enum class End {
    Saved,    // Enter in the field, or end_note_over_page with save
    Escaped,  // the user left it with Escape
    Closed,   // end_note_over_page without save, or a newer field in its place
  };
  std::function<void(End how, const std::string& text)> on_end;
};

struct PermissionReply {
  PermissionAnswer answer = PermissionAnswer::Default;
  PageQuestion prompt;  // with Ask
};

// A key pressed with Ctrl (or Meta) held: `key` is the character it types, in
// lower case, as a page's key event names it.
struct CommandKey {
  std::string key;
  bool shift = false;
  bool operator==(const CommandKey&) const = default;
};

// What a tab page tells the host. Each is optional: an absent handler means
// the engine's default.
struct TabHandlers {
  // Before each document is loaded, in the page or in a frame inside it;
  // true lets it proceed.
  std::function<bool(const std::string& url)> on_navigation;
  std::function<void(LoadEvent, const std::string& url)> on_page_load;
  std::function<void(const std::string& title)> on_title_changed;
  // The view's page is now at `url`. Frames inside the page never change it.
  std::function<void(const std::string& url, AddressChange change)> on_page_address;
  // A new document of the view's own page arrives at `url`, just before
  // on_page_address tells it: whether the engine flagged the certificate it
  // came with. The engine loads such a page only where it was told to accept
  // that certificate; a page over plain http has none to flag.
  std::function<void(const std::string& url, bool certificate_flagged)> on_page_certificate;
  // The user pressed the primary mouse button in the page, before the page
  // sees the press.
  std::function<void()> on_mouse_pressed;
  // The keyboard went into the page's view, or into a field shown over the
  // page: the user pressed there, or the browser handed it over. A window
  // that loses and gets back the keyboard tells this again only when the
  // keyboard was in the page.
  std::function<void()> on_keyboard_entered;
  // The user pressed the middle button, or the primary one or Enter with
  // Ctrl, in the page, before the page sees the press: a click that may open
  // a link in a new tab follows.
  std::function<void(NewTabPress)> on_new_tab_press;
  // A page asked for a new window; the shell never opens one.
  std::function<void(const std::string& url)> on_new_window;
  // The user chose, in the page's context menu, to open a link, an image, a
  // video or an audio file of the page in a new tab: an http or https
  // address. Without this handler the menu offers no such item.
  std::function<void(const std::string& url)> on_open_in_new_tab;
  // A text that a script of one of the view's own script worlds posted to its
  // channel (see WorldScript). The page's own scripts cannot post there.
  std::function<void(const std::string& world, const std::string& message)> on_world_message;
  // A download began: `url` is its address and `proposed_name` the file name
  // the engine suggests (bytes as the server gave them). Answers the file to
  // write it to, which the handler has made, empty, for this download alone:
  // the engine writes over that file. None keeps the engine's own choice,
  // where a file that is there already is not written over: the download
  // fails, and the engine then deletes that file. An error refuses the
  // download: it ends, failed, without a path.
  std::function<Result<std::optional<std::filesystem::path>>(const std::string& url, const std::string& proposed_name)>
      on_download_started;
  // The same download ended, written to `path` when the engine names one.
  std::function<void(const std::string& url, const std::optional<std::filesystem::path>& path, bool succeeded)>
      on_download_finished;
  // The page, or a frame inside it, asks for these permissions at once (the
  // microphone and the camera may come together). While the user is asked,
  // the page's further requests wait, each put to this handler again once
  // the one before is answered.
  // A page saves one file without the user's input, and one more after each
  // press of a key or a button of the user's in it; for any more it asks for
  // AutomaticDownloads, whose answer holds for the rest of its document.
  // Those files wait meanwhile, and go, unsaved and untold, on a refusal.
  std::function<PermissionReply(const std::vector<PermissionKind>& kinds)> on_permission_request;
  // A key pressed with Ctrl while the page has the keyboard, before the page
  // sees it, which no menu item takes; true takes it from the page.
  std::function<bool(const CommandKey&)> on_command_key;
  // The engine would show a notification of the page, or of a frame inside
  // it, as a desktop notification; the handler decides instead. Without it,
  // the engine shows it.
  std::function<void(const std::string& title, const std::string& body)> on_notification;
};

// A script of the browser's own that runs in a script world of its own: it
// shares the page's document but none of the page's scripts' objects, and the
// page's scripts see nothing of it. The world has a channel to the host that
// only its scripts reach, window.webkit.messageHandlers[world].postMessage(text),
// whose texts arrive at TabHandlers::on_world_message.
struct WorldScript {
  std::string world;  // letters and digits
  std::string source;
  bool operator==(const WorldScript&) const = default;
};

// A script of the browser's own for the documents of some sites only: it runs
// at the start of each document of a tab web view's top-level frame whose
// address is http or https with one of `hosts` as its host, whatever the
// port, in its world, after the view's own scripts. Its world opens no
// channel for it. Every world a document runs a script in adds to each of its
// loads: the other sites' documents pay nothing for it.
struct SiteScript {
  WorldScript script;
  std::vector<std::string> hosts;  // lower-case names of letters, digits, "." and "-"; none: no document
  bool operator==(const SiteScript&) const = default;
};

// The site scripts of each world, by world.
using SiteScriptsByWorld = std::map<std::string, std::vector<SiteScript>, std::less<>>;

struct TabViewOptions {
  std::string label;
  std::string url;  // first address, loaded at once
  Rect bounds;
  // Empty for the engine's own; one that check_user_agent refuses makes
  // add_tab_view fail.
  std::string user_agent;
  bool is_private = false;  // a memory-only data store of its own
  // For a private view: the label of another private tab view whose
  // memory-only store it shares, cookies and all, rather than one of its own
  // (a page opened from that tab's page). One of its own when that view is
  // gone; never the shared persistent store.
  std::string shares_store_of;
  // Run at document start in the top-level frame only, in this order.
  std::vector<std::string> init_scripts;
  // Run after them, each in its own world, the same way.
  std::vector<WorldScript> world_scripts;
  // Worlds with no script at document start whose channel opens all the same:
  // the browser evaluates their scripts later (evaluate_script_in_world).
  std::vector<std::string> world_channels;
  // The shared persistent store of non-private tabs: required for them.
  std::optional<std::filesystem::path> data_dir;
  TabHandlers handlers;
};

// The application menu: submenus of entries, built once. A custom item
// reports its id when chosen; a standard item does the platform's own action,
// with the platform's label and key, and reports nothing. A platform without
// one of these actions leaves its item out.
enum class StandardAction {
  About,
  Services,
  Hide,
  HideOthers,
  ShowAll,
  Quit,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  Minimize,
  Maximize,
  CloseWindow,
};

struct MenuEntry {
  enum class Kind { Custom, Standard, Separator };
  Kind kind = Kind::Separator;
  std::string id;     // custom items
  std::string label;  // custom items
  // Modifiers and one key joined by "+" ("CmdOrCtrl+Shift+N"); empty for
  // none. A text the platform cannot read leaves the item without a key.
  std::string accelerator;
  StandardAction action = StandardAction::About;  // standard items
  // Keys of this platform that choose a custom item as well, read like
  // `accelerator`. The menu shows the first of them in place of `accelerator`.
  std::vector<std::string> platform_accelerators;
  // Keys that choose a custom item without the menu showing them.
  std::vector<std::string> unlisted_accelerators;

  static MenuEntry custom(std::string id, std::string label, std::string accelerator = {}) {
    return {Kind::Custom, std::move(id), std::move(label), std::move(accelerator), StandardAction::About, {}, {}};
  }
  static MenuEntry standard(StandardAction action) { return {Kind::Standard, {}, {}, {}, action, {}, {}}; }
  static MenuEntry separator() { return {}; }
  bool operator==(const MenuEntry&) const = default;
};

struct Submenu {
  std::string title;
  std::vector<MenuEntry> entries;
  bool operator==(const Submenu&) const = default;
};

struct Cookie {
  std::string name;
  std::string value;
  std::string domain;
  std::string path = "/";
  bool secure = false;
  bool http_only = false;
  bool operator==(const Cookie&) const = default;
};

// One call of the chrome's invoke function.
struct Invocation {
  std::string command;
  Json args;  // an object
  std::string webview_label;
  std::string window_label;
  bool local_content = false;  // the caller shows a compiled-in page
  // Takes exactly one answer, on the main thread.
  std::function<void(Result<Json>)> reply;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Any thread. Runs `work` on the main loop, in posting order.
  virtual void post_to_main(std::function<void()> work) = 0;

  // Windows.
  virtual Status create_window(const WindowOptions& options) = 0;
  virtual bool has_window(std::string_view label) const = 0;
  virtual Result<double> scale_factor(std::string_view window) const = 0;
  virtual Result<PhysicalSize> inner_size(std::string_view window) const = 0;
  virtual Status set_title(std::string_view window, std::string_view title) = 0;

  // The chrome web view: shows a compiled-in asset and follows the window.
  // `page_config` reaches the page as `window.__ORVI__.config` before any of
  // its own scripts run.
  virtual Status add_chrome_view(std::string_view window, std::string_view label, std::string_view asset_path,
                                 const Rect& bounds, const Json& page_config) = 0;

  // Web views, found by label.
  virtual std::vector<std::string> webview_labels() const = 0;
  virtual bool has_webview(std::string_view label) const = 0;
  virtual Status add_tab_view(std::string_view window, TabViewOptions options) = 0;
  virtual Status set_bounds(std::string_view label, const Rect& bounds) = 0;
  virtual Status set_visible(std::string_view label, bool visible) = 0;
  virtual Status load_url(std::string_view label, std::string_view url) = 0;
  virtual Result<std::string> current_url(std::string_view label) const = 0;
  // Fire and forget: results and page exceptions are not reported.
  virtual Status evaluate_script(std::string_view label, std::string_view script) = 0;
  // The same in a script world of the browser's own (see WorldScript); the
  // page's own scripts see neither the script nor what it defines.
  virtual Status evaluate_script_in_world(std::string_view label, std::string_view world, std::string_view script) = 0;
  // Gives every tab web view, those there now and those made later,
  // `site_scripts` (each of the world `world`) from its next document on, in
  // place of all that an earlier call gave for the same world.
  virtual void set_site_scripts(std::string_view world, const std::vector<SiteScript>& site_scripts) = 0;
  virtual Status close_webview(std::string_view label) = 0;
  virtual Status set_cookie(std::string_view label, const Cookie& cookie) = 0;

  // The page in a web view.
  virtual Status reload(std::string_view label) = 0;
  virtual Status set_zoom(std::string_view label, double factor) = 0;
  // Opens the print dialog for the page once this call has returned.
  virtual Status print(std::string_view label) = 0;
  // Opens the web inspector of a tab web view, or closes it when it is open.
  virtual Status toggle_inspector(std::string_view label) = 0;
  virtual Status focus(std::string_view label) = 0;
  // Puts `question` over the page of a tab web view that is shown, unless a
  // question is asked there already: one at a time.
  virtual Status ask_over_page(std::string_view label, PageQuestion question) = 0;
  // Lays `note` over the page of a tab web view that is shown and gives it
  // the keyboard. Only right after the user clicked in that page (pressed and
  // released the primary button there, NOTE_CLICK_WINDOW ago at most): each
  // click opens one field, or saves one, no more. One field at a time: an
  // earlier one ends, Closed. While it is open, a click in the page gives the
  // keyboard back to it once the click ends, so that the keys typed after a
  // click on the page's own controls beside it (a colour) still go to the
  // field; a page that closes its controls closes the field.
  virtual Status open_note_over_page(std::string_view label, PageNote note) = 0;
  // Moves the open field, as the page's own field moved (the page scrolled).
  // While the page's field is out of the page's view the field is not seen,
  // and keeps the keyboard and what is typed until it comes back.
  virtual Status place_note_over_page(std::string_view label, const Rect& place) = 0;
  // Ends the open field: saved (only right after the user's click in the
  // page, as for opening: the page's own button that saves it) or Closed.
  virtual Status end_note_over_page(std::string_view label, bool save) = 0;

  // Asynchronous: `done` runs later on the main thread with the cookies that
  // the data store of the web view `label` holds for `url` (those a request
  // to `url` from it would carry).
  virtual void get_cookies(std::string_view label, std::string_view url,
                           std::function<void(Result<std::vector<Cookie>>)> done) = 0;
  // Which data store holds the cookies of the web view `label`: web views
  // with the same answer share their cookies. Only compared, never used.
  virtual Result<const void*> cookie_store(std::string_view label) const = 0;
  // Asynchronous: deletes from the data store of the web view `label` every
  // cookie with the name, domain and path of `cookie`, whatever its value;
  // `done` runs later on the main thread.
  virtual void delete_cookie(std::string_view label, const Cookie& cookie, std::function<void(Status)> done) = 0;
  // Asynchronous: deletes every cookie with the name, domain and path of
  // `cookie` from every data store of the tab web views: the shared store of
  // non-private tabs, also while no tab web view uses it, and each private
  // tab's own. `done` runs later, on the main thread, once all have answered,
  // with the first failure.
  virtual void delete_tab_cookie(const Cookie& cookie, std::function<void(Status)> done) = 0;
  // Asynchronous: removes from the data store of the web view `label` every
  // kind of website data (cookies, caches, local and session storage,
  // IndexedDB, service workers) of the site that `host` belongs to. The
  // engine keeps that data by site (the registrable domain, or the host
  // itself for an address or a single-label name): a host's sibling
  // subdomains lose theirs too. `done` runs later on the main thread.
  virtual void clear_site_data(std::string_view label, std::string_view host, std::function<void(Status)> done) = 0;
  // Empties every data store of the tab web views (cookies, caches, site
  // storage): the shared store of non-private tabs, also while no tab web view
  // uses it, and each private tab's own. `done` runs later, on the main
  // thread, once all of them are empty.
  virtual void clear_tab_data(std::function<void()> done) = 0;
  // Whether a live data store keeps its files open in `dir`: they must not be
  // removed from under it.
  virtual bool is_data_dir_in_use(const std::filesystem::path& dir) const = 0;

  // Makes `menu` the application's menu bar, shown above the content of its
  // windows; `on_item` hears the id of each custom item chosen, by mouse or
  // key. The editing items act on the focused web view.
  virtual Status set_application_menu(const std::vector<Submenu>& menu,
                                      std::function<void(const std::string& id)> on_item) = 0;

  // Delivers an event to the listeners of the chrome page in `ui`. A name may
  // hold only letters, digits, "-", "/", ":" and "_".
  virtual Status emit_to_ui(std::string_view event, const Json& payload) = 0;
};

// Desktop notifications.
class Notifier {
 public:
  virtual ~Notifier() = default;
  // An empty body is the same as none: the notification shows its title alone.
  Status notify(const std::string& title, std::optional<std::string> body) {
    if (body && body->empty()) body.reset();
    return show(title, body);
  }

 protected:
  virtual Status show(const std::string& title, const std::optional<std::string>& body) = 0;
};

// The system's default applications.
class Opener {
 public:
  virtual ~Opener() = default;
  virtual Status open_url(const std::string& url) = 0;
  virtual Status open_path(const std::filesystem::path& path) = 0;
  // Shows the folder holding `path` with the item selected.
  virtual Status reveal_path(const std::filesystem::path& path) = 0;
};

// Per-user folders.
class Paths {
 public:
  virtual ~Paths() = default;
  virtual Result<std::filesystem::path> app_data_dir() const = 0;
  virtual Result<std::filesystem::path> download_dir() const = 0;
};

}  // namespace orvi::shell
