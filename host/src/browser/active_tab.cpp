/*
 * Maps tab ids to web view labels and back, and keeps the active tab and the set of private views.
 * Each of the two has its own mutex, held for a single read or write and released before the shell
 * is called. An answer may therefore be out of date once it is returned.
 */
#include "browser/active_tab.h"

#include "app/app.h"
#include "browser/runtime.h"

namespace orvi {

// The id keeps its own prefix: "tab-1" becomes "browser-tab-tab-1".
std::string tab_label(std::string_view tab_id) { return std::string(TAB_LABEL_PREFIX) + std::string(tab_id); }

bool is_tab_label(std::string_view label) { return label.starts_with(TAB_LABEL_PREFIX); }

std::string tab_id_of_label(std::string_view label) {
  // A label without the prefix comes back unchanged.
  return std::string(is_tab_label(label) ? label.substr(TAB_LABEL_PREFIX.size()) : label);
}

std::string active_tab_id(App& app) {
  std::lock_guard lock(app.browser.active_tab_mutex);
  return app.browser.active_tab.value_or("tab-1");
}

void set_active_tab_id(App& app, std::string_view tab_id) {
  std::lock_guard lock(app.browser.active_tab_mutex);
  app.browser.active_tab = std::string(tab_id);
}

std::optional<std::string> active_webview(App& app) {
  auto label = tab_label(active_tab_id(app));
  if (!app.shell.has_webview(label)) return std::nullopt;
  return label;
}

bool is_private_view(App& app, std::string_view label) {
  std::lock_guard lock(app.browser.private_views_mutex);
  return app.browser.private_views.contains(label);
}

void note_view_privacy(App& app, const std::string& label, bool is_private) {
  std::lock_guard lock(app.browser.private_views_mutex);
  if (is_private) {
    app.browser.private_views.insert(label);
  } else {
    app.browser.private_views.erase(label);
  }
}

// An empty label never equals a prefixed one, so no tab web view is spared.
void hide_all_tab_webviews(App& app) { hide_other_tab_webviews(app, {}); }

void hide_other_tab_webviews(App& app, std::string_view shown) {
  for (const auto& label : app.shell.webview_labels()) {
    // The prefix test leaves web views other than tabs untouched.
    if (is_tab_label(label) && label != shown) (void)app.shell.set_visible(label, false);
  }
}

}  // namespace orvi
