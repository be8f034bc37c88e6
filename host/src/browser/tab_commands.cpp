/*
 * Turns the chrome's named commands into calls on app.shell. register_tab_view_commands binds each
 * handler to its name and arguments, all with Runs::Main. Most handlers go through on_active_tab,
 * which finds the active tab's web view and passes its label to a request; those that run a script
 * in the page share evaluate_in_active_tab. Mute, switch and close start from a tabId instead, and
 * switch_tab sets the active tab that later commands act on.
 */
#include "browser/tab_commands.h"

#include <algorithm>

#include "app/app.h"
#include "app/args.h"
#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/layout.h"
#include "browser/page_scripts.h"
#include "browser/runtime.h"
#include "browser/tab_address.h"
#include "common/url.h"
#include "config/app_context.h"

namespace orvi {
namespace {

using Request = std::function<Status(const std::string& label)>;

// Sends one request to the active tab's web view, when there is one.
Status on_active_tab(App& app, const Request& request) {
  // A missing web view counts as success, so callers cannot tell it from a request that went
  // through. Only a request that was made can fail.
  auto label = active_webview(app);
  if (!label) return {};
  return request(*label);
}

Result<Json> evaluate_in_active_tab(App& app, const std::string& script) {
  return null_or_error(
      on_active_tab(app, [&](const std::string& label) { return app.shell.evaluate_script(label, script); }));
}

// Called after a tab's view is shown, so that it gets its place in the window; skipped while there
// is no "main" window.
void lay_out_main_window(App& app) {
  if (app.shell.has_window("main")) sync_bounds(app, "main");
}

Result<Json> browser_back_command(App& app, const Args&) {
  return evaluate_in_active_tab(app, "window.history.back()");
}

Result<Json> browser_forward_command(App& app, const Args&) {
  return evaluate_in_active_tab(app, "window.history.forward()");
}

Result<Json> browser_reload_command(App& app, const Args&) {
  return null_or_error(on_active_tab(app, [&](const std::string& label) { return app.shell.reload(label); }));
}

Result<Json> browser_stop_command(App& app, const Args&) { return evaluate_in_active_tab(app, "window.stop()"); }

Result<Json> browser_zoom_command(App& app, const Args& args) {
  // A factor of 4 becomes 2.5 and 0.1 becomes 0.5. The clamped factor is the answer, not the one
  // asked for, and it comes back even when the active tab has no web view.
  const double factor = std::clamp(args.number("factor"), MIN_ZOOM, MAX_ZOOM);
  auto zoomed = on_active_tab(app, [&](const std::string& label) { return app.shell.set_zoom(label, factor); });
  if (!zoomed) return Error{zoomed.error()};
  return Json(factor);
}

Result<Json> browser_find_command(App& app, const Args& args) {
  return evaluate_in_active_tab(app, find_script(args.text("query"), args.boolean("backward")));
}

Result<Json> browser_print_command(App& app, const Args&) {
  return null_or_error(on_active_tab(app, [&](const std::string& label) { return app.shell.print(label); }));
}

Result<Json> browser_set_tab_muted_command(App& app, const Args& args) {
  // Works on the tab named by its id, active or not; one without a web view has nothing to mute
  // and answers null.
  const std::string label = tab_label(args.text("tabId"));
  if (!app.shell.has_webview(label)) return Json();
  return null_or_error(app.shell.evaluate_script(label, mute_script(args.boolean("muted"))));
}

Result<Json> browser_toggle_reader_command(App& app, const Args&) {
  return evaluate_in_active_tab(app, reader_view_script());
}

Result<Json> browser_pip_command(App& app, const Args&) {
  return evaluate_in_active_tab(app, picture_in_picture_script());
}

Result<Json> browser_devtools_command(App& app, const Args&) {
  // The inspector is a convenience: a refusal is not the chrome's concern.
  (void)on_active_tab(app, [&](const std::string& label) { return app.shell.toggle_inspector(label); });
  return Json();
}

// Gives the keyboard back to the page, as a dialog of the chrome closes.
Result<Json> focus_toolbar_command(App& app, const Args&) {
  if (!app.shell.has_webview(shell::CHROME_VIEW_LABEL)) return Json();
  return null_or_error(app.shell.focus(shell::CHROME_VIEW_LABEL));
}

// The chrome hands the keyboard to the page when the page is what the user
// has in front of them, as after a start with a page in the active tab.
Result<Json> focus_page_command(App& app, const Args&) {
  return null_or_error(on_active_tab(app, [&](const std::string& label) { return app.shell.focus(label); }));
}

Result<Json> set_browser_visible_command(App& app, const Args& args) {
  const bool visible = args.boolean("visible");
  return null_or_error(on_active_tab(app, [&](const std::string& label) -> Status {
    // Returns here on a failure and after hiding alike: only a view that has just been shown needs
    // the layout below.
    if (auto changed = app.shell.set_visible(label, visible); !changed || !visible) return changed;
    lay_out_main_window(app);
    return {};
  }));
}

Result<Json> switch_tab_command(App& app, const Args& args) {
  const std::string tab_id = args.text("tabId");
  const bool show_content = args.boolean("showContent");
  // Set before anything can fail or return, and also when no view gets shown, so that later
  // commands aim at this tab and not the previous one.
  set_active_tab_id(app, tab_id);
  const std::string label = tab_label(tab_id);
  const bool shows_view = show_content && app.shell.has_webview(label);
  // The other views are hidden before this one is shown. With showContent false, or no web view
  // for the tab, the label passed is empty and names no view to keep.
  hide_other_tab_webviews(app, shows_view ? label : std::string());
  if (shows_view) {
    if (auto shown = app.shell.set_visible(label, true); !shown) return Error{shown.error()};
    lay_out_main_window(app);
  }
  return Json();
}

Result<Json> close_tab_command(App& app, const Args& args) {
  const std::string tab_id = args.text("tabId");
  {
    std::lock_guard lock(app.browser.blocked_mutex);
    app.browser.blocked_counts.erase(tab_id);
  }
  forget_tab_address(app, tab_id);
  const std::string label = tab_label(tab_id);
  app.browser.new_tab_clicks.forget(label);
  if (const auto answers = app.browser.private_notification_answers.find(label);
      answers != app.browser.private_notification_answers.end()) {
    app.browser.private_notification_answers.erase(answers);
  }
  // The tab's records are dropped above whether or not it has a web view, so a tab that never had
  // one leaves none of them behind. Closing such a tab answers null.
  if (!app.shell.has_webview(label)) return Json();
  return null_or_error(app.shell.close_webview(label));
}

// Besides hiding the views, this puts the product name back as the title and clears the stored
// last address. Failures of those two steps are dropped, so the command still answers null.
Result<Json> browser_home_command(App& app, const Args&) {
  hide_all_tab_webviews(app);
  (void)app.shell.set_title("main", PRODUCT_NAME);
  (void)update_state(app, [](BrowserState& state) { state.last_url.reset(); });
  return Json();
}

Result<Json> open_current_external_command(App& app, const Args&) {
  auto label = active_webview(app);
  // Unlike the commands built on on_active_tab, this one fails without a web view, so the chrome
  // can tell that nothing was opened.
  if (!label) return error("No active page to open");
  auto address = app.shell.current_url(*label);
  if (!address) return Error{address.error()};
  auto parsed = parse_url(*address);
  // The scheme is checked before the system gets the address, so a page at a data: address, say,
  // is refused here. What is opened is the address as the shell gave it, not a form rebuilt from
  // the parsed parts.
  if (!parsed || !is_web_scheme(parsed->scheme)) return error("Only http/https URLs can be opened externally");
  if (auto opened = app.opener.open_url(*address); !opened) return error("Failed to open browser: " + opened.error());
  return Json();
}

}  // namespace

void register_tab_view_commands(CommandTable& table) {
  // Shared by the three commands that name their tab. The names declared in this table must match
  // those the handlers read from Args, such as "tabId" and "showContent".
  const auto tab_id = required("tabId", ArgType::Text);
  table.add({"browser_back", {}, Runs::Main, browser_back_command});
  table.add({"browser_forward", {}, Runs::Main, browser_forward_command});
  table.add({"browser_reload", {}, Runs::Main, browser_reload_command});
  table.add({"browser_stop", {}, Runs::Main, browser_stop_command});
  table.add({"browser_zoom", {required("factor", ArgType::Number)}, Runs::Main, browser_zoom_command});
  table.add({"browser_find",
             {required("query", ArgType::Text), required("backward", ArgType::Boolean)},
             Runs::Main,
             browser_find_command});
  table.add({"browser_print", {}, Runs::Main, browser_print_command});
  table.add({"browser_set_tab_muted",
             {tab_id, required("muted", ArgType::Boolean)},
             Runs::Main,
             browser_set_tab_muted_command});
  table.add({"browser_toggle_reader", {}, Runs::Main, browser_toggle_reader_command});
  table.add({"browser_pip", {}, Runs::Main, browser_pip_command});
  table.add({"browser_devtools", {}, Runs::Main, browser_devtools_command});
  table.add({"focus_toolbar", {}, Runs::Main, focus_toolbar_command});
  table.add({"focus_page", {}, Runs::Main, focus_page_command});
  table.add({"set_browser_visible", {required("visible", ArgType::Boolean)}, Runs::Main, set_browser_visible_command});
  table.add({"switch_tab", {tab_id, required("showContent", ArgType::Boolean)}, Runs::Main, switch_tab_command});
  table.add({"close_tab", {tab_id}, Runs::Main, close_tab_command});
  table.add({"browser_home", {}, Runs::Main, browser_home_command});
  table.add({"open_current_external", {}, Runs::Main, open_current_external_command});
}

}  // namespace orvi
