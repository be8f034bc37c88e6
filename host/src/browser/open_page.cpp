/*
 * Brings an address up in a tab, in the tab's existing web view or in a new one. navigate_to
 * checks the address, makes the tab active and hides the other tabs' views, then either reloads
 * the view that is there or builds one with its scripts, channels, store and handlers. The
 * handlers carry the tab's id, label and privacy from then on and pass what the engine reports to
 * the functions that deal with it. The active tab must be set before the views are laid out,
 * because sync_bounds places the active tab's view.
 */
#include "browser/open_page.h"

#include "app/app.h"
#include "app/args.h"
#include "browser/active_tab.h"
#include "browser/data_folders.h"
#include "browser/downloads.h"
#include "browser/events.h"
#include "browser/layout.h"
#include "browser/navigation.h"
#include "browser/new_tab_links.h"
#include "browser/page_events.h"
#include "browser/page_keys.h"
#include "browser/page_notifications.h"
#include "browser/page_requests.h"
#include "browser/runtime.h"
#include "browser/scheme_messages.h"
#include "browser/site_permissions.h"
#include "browser/tab_address.h"
#include "browser/tab_bootstrap.h"
#include "browser/user_agent.h"
#include "common/text.h"
#include "common/url.h"

namespace orvi {
namespace {

void apply_session_cookie(App& app, const std::string& label) {
  if (app.browser.hooks.apply_session_cookie_to_webview) app.browser.hooks.apply_session_cookie_to_webview(app, label);
}

// Each handler holds its own copies of the id, label and privacy flag, as it runs long after this
// call has returned. The application is held by reference and so must outlive the view.
shell::TabHandlers tab_handlers(App& app, const std::string& tab_id, const std::string& label, bool is_private) {
  shell::TabHandlers handlers;
  handlers.on_navigation = [&app, tab_id, label](const std::string& url) {
    return handle_tab_navigation(app, tab_id, label, url);
  };
  handlers.on_page_load = [&app, tab_id, label](shell::LoadEvent event, const std::string& url) {
    handle_tab_page_load(app, tab_id, label, event, url);
  };
  handlers.on_page_certificate = [&app, tab_id](const std::string& url, bool flagged) {
    handle_tab_page_certificate(app, tab_id, url, flagged);
  };
  handlers.on_page_address = [&app, tab_id, label, is_private](const std::string& url, shell::AddressChange change) {
    handle_tab_page_address(app, tab_id, label, is_private, url, change);
  };
  const auto& hooks = app.browser.hooks;
  // Both hooks are needed: without the lookup of a page's highlights, or in a private tab, the
  // press handler gets an empty function and a press only tells the chrome.
  const bool highlights = !is_private && hooks.highlighter_page_address && hooks.run_highlighter_loader;
  handlers.on_mouse_pressed = [&app, tab_id, label, run_loader = highlights ? hooks.run_highlighter_loader : nullptr] {
    // The chrome closes what it shows beside the page, as for a click
    // anywhere outside it.
    emit_browser_event(app, "browser-page-pressed", Json{{"tabId", tab_id}});
    // False, as a press says nothing about changed highlights; the hook runs the loader once a
    // document, so later presses in the same page cost little.
    if (run_loader) (void)run_loader(app, label, false);
  };
  // The chrome lets go of the field the user was in: they have left it for
  // the page.
  handlers.on_keyboard_entered = [&app, tab_id] {
    emit_browser_event(app, "browser-page-focused", Json{{"tabId", tab_id}});
  };
  handlers.on_new_tab_press = [&app, label](shell::NewTabPress press) { watch_for_new_tab_click(app, label, press); };
  handlers.on_open_in_new_tab = [&app, label](const std::string& url) { open_in_new_tab(app, url, label); };
  handlers.on_command_key = [&app](const shell::CommandKey& key) { return handle_tab_command_key(app, key); };
  handlers.on_title_changed = [&app, tab_id](const std::string& title) { handle_tab_title_change(app, tab_id, title); };
  handlers.on_new_window = [&app, tab_id, is_private](const std::string& url) {
    handle_tab_new_window(app, tab_id, is_private, url);
  };
  // The answer goes back to the engine: a path to write to, none for the engine's own choice, or
  // an error that refuses the download.
  handlers.on_download_started = [&app, is_private](const std::string& url, const std::string& proposed_name) {
    return handle_download_started(app, is_private, url, proposed_name);
  };
  handlers.on_download_finished = [&app, is_private](const std::string& url,
                                                     const std::optional<std::filesystem::path>& path, bool succeeded) {
    handle_download_finished(app, is_private, url, path, succeeded);
  };
  handlers.on_permission_request = [&app, label, is_private](const std::vector<shell::PermissionKind>& kinds) {
    return answer_tab_permission_request(app, label, is_private, kinds);
  };
  // Only the worlds whose channels the tab opened can post here, and only the
  // browser's own scripts run in them.
  handlers.on_world_message = [&app, tab_id, label](const std::string& world, const std::string& message) {
    // Page requests need the tab's id as well as the label, so they have a route of their own;
    // messages from the other worlds are told apart by the world's name.
    if (world == PAGE_REQUESTS_WORLD) {
      route_page_request(app, tab_id, label, message);
    } else {
      route_world_message(app, label, world, message);
    }
  };
  handlers.on_notification = [&app, label](const std::string& title, const std::string& body) {
    show_page_notification(app, label, title, body);
  };
  return handlers;
}

// The view keeps the handlers, scripts and store it was made with; only its cookie, visibility,
// bounds and address are renewed. The cookie is applied before the load is started, and the load
// is noted only once the shell has accepted it.
Status reuse_tab_view(App& app, const std::string& tab_id, const std::string& label, bool is_private,
                      const std::string& url) {
  if (!is_private) apply_session_cookie(app, label);
  if (auto shown = app.shell.set_visible(label, true); !shown) return shown;
  if (app.shell.has_window("main")) sync_bounds(app, "main");
  if (auto loaded = app.shell.load_url(label, url); !loaded) return loaded;
  note_tab_load(app, tab_id, url, is_private);
  return {};
}

// Everything is gathered in the options first, and the tab's privacy and load are noted only after
// the shell has added the view, so a failure on the way leaves no note of a view that does not
// exist.
Status create_tab_view(App& app, const std::string& tab_id, const std::string& label, bool is_private,
                       const std::string& url, const std::optional<std::string>& opener_tab_id) {
  if (!app.shell.has_window("main")) return error("Main window not found");
  auto bounds = content_rect(app, "main");
  if (!bounds) return Error{bounds.error()};

  shell::TabViewOptions options;
  options.label = label;
  options.url = url;
  options.bounds = *bounds;
  options.user_agent = effective_user_agent(app);
  // Has to come before add_tab_view, so that the first tab's first document is already covered.
  if (app.browser.hooks.before_tab_view) app.browser.hooks.before_tab_view(app);
  options.is_private = is_private;
  // The opener's view must itself be private. When a private tab is opened from an ordinary one,
  // the opener is disregarded and no store is shared.
  if (is_private && opener_tab_id && is_private_view(app, tab_label(*opener_tab_id))) {
    options.shares_store_of = tab_label(*opener_tab_id);
  }
  options.init_scripts.push_back(tab_bootstrap_script());
  options.world_scripts.push_back({std::string(PAGE_REQUESTS_WORLD), page_requests_script()});
  // The highlighter's loader comes into a document only when the page needs
  // it. A private tab has none, but the user's own request to save the
  // selection comes back through this world's channel.
  options.world_channels.emplace_back(HIGHLIGHTS_WORLD);
  // Opened in private tabs too, but only when there is a hook to receive the replies.
  if (app.browser.hooks.handle_css_capture_navigation) options.world_channels.emplace_back(CSS_CAPTURE_WORLD);
  options.world_scripts.push_back({std::string(NEW_TAB_LINKS_WORLD), new_tab_links_script()});
  options.handlers = tab_handlers(app, tab_id, label, is_private);
  // Only an ordinary tab gets a folder on disk; if that folder cannot be had, the tab is not made
  // at all.
  if (!is_private) {
    auto data_dir = webview_data_dir(app);
    if (!data_dir) return Error{data_dir.error()};
    options.data_dir = *data_dir;
  }

  if (auto added = app.shell.add_tab_view("main", std::move(options)); !added) {
    return error("Failed to create browser webview: " + added.error());
  }
  note_view_privacy(app, label, is_private);
  // The hook works on a view by its label, so here the cookie can only follow the view's making,
  // whereas a reused view gets it before the load.
  if (!is_private) apply_session_cookie(app, label);
  note_tab_load(app, tab_id, url, is_private);
  sync_bounds(app, "main");
  return {};
}

Result<Json> navigate_to_command(App& app, const Args& args) {
  return null_or_error(navigate_to(app, args.text("url"), args.opt_text("tabId"), args.opt_boolean("isPrivate"),
                                   args.opt_text("openerTabId")));
}

}  // namespace

Status navigate_to(App& app, std::string_view url, std::optional<std::string> tab_id, std::optional<bool> is_private,
                   std::optional<std::string> opener_tab_id) {
  auto parsed = parse_url(trim(url));
  if (!parsed) return error("Invalid URL: " + parsed.error());
  if (!is_web_scheme(parsed->scheme)) return error("Unsupported URL scheme: " + parsed->scheme);
  // A caller that says nothing about privacy gets an ordinary tab.
  const bool private_tab = is_private.value_or(false);
  const std::string id = tab_id ? std::move(*tab_id) : active_tab_id(app);

  set_active_tab_id(app, id);
  const std::string label = tab_label(id);
  hide_other_tab_webviews(app, label);
  // The opener matters only when a view is made, since an existing one already has its store. The
  // address passed on is the parser's normalised form, not the caller's text.
  if (app.shell.has_webview(label)) return reuse_tab_view(app, id, label, private_tab, parsed->href);
  return create_tab_view(app, id, label, private_tab, parsed->href, opener_tab_id);
}

// Runs on the main thread, as it drives the web views. With "url" alone the active tab is
// navigated.
void register_tab_commands(CommandTable& table) {
  table.add({"navigate_to",
             {required("url", ArgType::Text), optional("tabId", ArgType::Text), optional("isPrivate", ArgType::Boolean),
              optional("openerTabId", ArgType::Text)},
             Runs::Main,
             navigate_to_command});
}

}  // namespace orvi
