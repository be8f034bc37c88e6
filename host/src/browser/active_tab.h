#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvi {

struct App;

inline constexpr std::string_view TAB_LABEL_PREFIX = "browser-tab-";

// "browser-tab-" followed by the tab id.
std::string tab_label(std::string_view tab_id);
// Whether a web view label names a tab web view (the prefix test).
bool is_tab_label(std::string_view label);
// The tab id of a tab web view's label.
std::string tab_id_of_label(std::string_view label);

// ACTIVE_TAB_ID, or "tab-1" when none was ever set.
std::string active_tab_id(App& app);
void set_active_tab_id(App& app, std::string_view tab_id);

// The label of the active tab's web view, when that web view exists.
std::optional<std::string> active_webview(App& app);

// Whether the tab web view `label` was made private; any thread.
bool is_private_view(App& app, std::string_view label);
// Notes how the tab web view `label` was made.
void note_view_privacy(App& app, const std::string& label, bool is_private);

// Hides every tab web view; failures are skipped.
void hide_all_tab_webviews(App& app);
// Hides every tab web view but `shown`, which is left as it is: a view hidden
// only to be shown again has GTK lay out and draw the whole window anew.
void hide_other_tab_webviews(App& app, std::string_view shown);

}  // namespace orvi
