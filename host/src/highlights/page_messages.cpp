#include "highlights/page_messages.h"

#include "app/app.h"
#include "app/args.h"
#include "browser/active_tab.h"
#include "browser/browser_state.h"
#include "browser/hooks.h"
#include "browser/runtime.h"
#include "common/text.h"
#include "config/asset_table.h"

namespace orvi {
namespace {

// Scripts for the highlighter go to its world: where it runs, that is where
// its functions are, and a page's own function of the same name gets nothing.
Status evaluate_for_highlighter(App& app, const std::string& label, const std::string& script) {
  return app.shell.evaluate_script_in_world(label, HIGHLIGHTS_WORLD, script);
}

// Hands the script to the active tab's web view; none is not a failure.
Result<Json> evaluate_in_active_tab(App& app, const std::string& script) {
  const auto label = active_webview(app);
  if (!label) return Json(nullptr);
  return null_or_error(evaluate_for_highlighter(app, *label, script));
}

// Runs the highlighter's loader in the active tab unless it is private; true
// when it started it now.
bool run_loader_in_active_tab(App& app, bool afresh) {
  const auto label = active_webview(app);
  const auto& run_loader = app.browser.hooks.run_highlighter_loader;
  if (!label || !run_loader || is_private_view(app, *label)) return false;
  return run_loader(app, *label, afresh);
}

Result<Json> set_highlight_config_command(App& app, const Args& args) {
  const auto enabled = args.opt_boolean("enabled");
  const auto default_color = args.opt_text("defaultColor");
  const auto auto_summarize = args.opt_boolean("autoSummarize");
  const BrowserState saved = update_state(app, [&](BrowserState& state) {
    if (enabled) state.highlight_enabled = *enabled;
    // Kept as given, blanks and all: only a blank colour is no colour.
    if (default_color && !trim(*default_color).empty()) state.highlight_default_color = *default_color;
    if (auto_summarize) state.highlight_auto_summarize = *auto_summarize;
  });
  const std::string script = highlights_event_script(Json{{"defaultColor", saved.highlight_default_color},
                                                          {"enabled", saved.highlight_enabled},
                                                          {"type", "UPDATE_CONFIG"}});
  for (const auto& label : app.shell.webview_labels()) {
    if (is_tab_label(label)) (void)evaluate_for_highlighter(app, label, script);
  }
  if (app.browser.hooks.highlight_settings_changed) app.browser.hooks.highlight_settings_changed(app);
  return to_json(saved);
}

Result<Json> sync_active_highlights_command(App& app, const Args& /*args*/) {
  // A loader started now asks for the page's highlights itself.
  if (run_loader_in_active_tab(app, true)) return Json(nullptr);
  return evaluate_in_active_tab(app, highlights_event_script(Json{{"type", "SYNC_HIGHLIGHTS"}}));
}

Result<Json> grab_selection_for_highlight_command(App& app, const Args& /*args*/) {
  (void)run_loader_in_active_tab(app, false);
  return evaluate_in_active_tab(app, grab_selection_script());
}

Result<Json> scroll_to_highlight_command(App& app, const Args& args) {
  const auto id = args.integer("id");
  return evaluate_in_active_tab(app, highlights_event_script(Json{{"type", "SCROLL_TO_HIGHLIGHT"}, {"id", id}}));
}

}  // namespace

std::string highlights_event_script(const Json& message) {
  return "window.__orviHighlightsEvent && window.__orviHighlightsEvent(" +
         message.dump(-1, ' ', false, Json::error_handler_t::replace) + ");";
}

const std::string& grab_selection_script() {
  static const std::string script = [] {
    auto asset = find_host_asset("/grab_selection.js");
    return asset ? std::string(asset->bytes()) : std::string();
  }();
  return script;
}

void register_highlight_settings_commands(CommandTable& table) {
  table.add({"set_highlight_config",
             {optional("enabled", ArgType::Boolean), optional("defaultColor", ArgType::Text),
              optional("autoSummarize", ArgType::Boolean)},
             Runs::Main,
             set_highlight_config_command});
  table.add({"sync_active_highlights", {}, Runs::Main, sync_active_highlights_command});
  table.add({"grab_selection_for_highlight", {}, Runs::Main, grab_selection_for_highlight_command});
  table.add({"scroll_to_highlight", {required("id", ArgType::Integer)}, Runs::Main, scroll_to_highlight_command});
}

}  // namespace orvi
