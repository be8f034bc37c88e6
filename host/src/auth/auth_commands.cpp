/*
 * Adapts the sign-in, theme and background functions to the command table: a wrapper takes its
 * arguments from Args, calls the function behind it and turns the result into JSON or an error.
 * Sessions go out through session_reply, which nulls the tokens and the cookie. Opening the
 * sign-in page and signing out are also written out here.
 */
#include "auth/auth_commands.h"

#include "app/app.h"
#include "app/args.h"
#include "auth/auth_state.h"
#include "auth/background_sync.h"
#include "auth/qr_signin.h"
#include "auth/session_cookie.h"
#include "auth/session_file.h"
#include "auth/theme_sync.h"
#include "auth/web_signin.h"
#include "common/url.h"

namespace orvi {
namespace {

Result<Json> get_auth_session_command(App& app, const Args&) { return session_reply(load_session(app)); }

Result<Json> logout_auth_command(App& app, const Args&) { return null_or_error(logout_auth(app)); }

Result<Json> open_auth_in_browser_command(App& app, const Args& args) {
  return null_or_error(open_auth_in_browser(app, args.text("url")));
}

Result<Json> sync_webview_auth_command(App& app, const Args&) { return session_reply(sync_webview_auth(app)); }

Result<Json> start_qr_auth_command(App& app, const Args&) { return start_qr_auth(app); }

Result<Json> poll_qr_auth_command(App& app, const Args& args) { return poll_qr_auth(app, args.text("token")); }

Result<Json> sync_server_theme_command(App& app, const Args&) {
  auto theme = sync_server_theme(app);
  if (!theme) return Error{theme.error()};
  return Json(std::move(theme).value());
}

Result<Json> push_server_theme_command(App& app, const Args& args) {
  return null_or_error(push_server_theme(app, args.text("themeName")));
}

Result<Json> sync_server_background_command(App& app, const Args&) {
  auto background = sync_server_background(app);
  // The two Result types hold different values, so the error text is wrapped anew.
  if (!background) return Error{background.error()};
  return to_json(*background);
}

}  // namespace

Status open_auth_in_browser(App& app, const std::string& url) {
  auto parsed = parse_url(url);
  if (!parsed) return error("Invalid URL: " + parsed.error());
  auto base = parse_url(app.cloud_base_url);
  // A missing host is refused first, because two absent hosts would compare equal. An http page on
  // the right host is refused just as an https page on another host is, and a base URL that does
  // not parse blocks everything.
  if (parsed->scheme != "https" || !base || !parsed->host || parsed->host != base->host) {
    return error("Blocked non-Nimbrel auth URL");
  }
  // The address as checked is the address opened.
  if (auto opened = app.opener.open_url(parsed->href); !opened)
    return error("Failed to open browser: " + opened.error());
  return {};
}

// The callback ignores how the cookie deletion ends, so a failure there does not keep the jar and
// the stored file from being cleared.
Status logout_auth(App& app) {
  // The web session ends everywhere, whichever tab is active: in every tab
  // store, and in the shared client's jar, whose cookies would otherwise go
  // out again with the next sign-in's requests.
  if (auto cookie = session_cookie_to_delete(app)) app.shell.delete_tab_cookie(*cookie, [](const Status&) {});
  app.auth.client->clear_cookies();
  auto file = session_file_path(app);
  // Without a path there is nothing to remove, and the sign-out counts as done.
  if (!file) return {};
  return remove_session_file(app, *file);
}

// Commands that send requests are registered as Task, since a request blocks the thread it runs
// on.
void register_auth_commands(CommandTable& table) {
  table.add({"get_auth_session", {}, Runs::Main, get_auth_session_command});
  table.add({"logout_auth", {}, Runs::Main, logout_auth_command});
  table.add({"open_auth_in_browser", {required("url", ArgType::Text)}, Runs::Main, open_auth_in_browser_command});
  table.add({"sync_webview_auth", {}, Runs::Task, sync_webview_auth_command});
  table.add({"start_qr_auth", {}, Runs::Task, start_qr_auth_command});
  table.add({"poll_qr_auth", {required("token", ArgType::Text)}, Runs::Task, poll_qr_auth_command});
  table.add({"sync_server_theme", {}, Runs::Task, sync_server_theme_command});
  table.add({"push_server_theme", {required("themeName", ArgType::Text)}, Runs::Task, push_server_theme_command});
  table.add({"sync_server_background", {}, Runs::Task, sync_server_background_command});
}

}  // namespace orvi
