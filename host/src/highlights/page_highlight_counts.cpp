/*
 * Keeps the set of highlight ids for the page in each web view and sends the chrome the set's
 * size. A look-up's reply becomes a Listed change, which replaces a view's whole entry; Created
 * and Deleted changes then adjust the entries that exist. Holding ids instead of a number keeps a
 * repeated change from being counted twice.
 */
#include "highlights/page_highlight_counts.h"

#include "app/app.h"
#include "browser/active_tab.h"
#include "highlights/page_address.h"

namespace orvi {

// The number 42 and the string "42" both give 42, so an id matches whichever way a reply writes
// it.
std::string highlight_id_text(const nlohmann::json& id) { return id.is_string() ? id.get<std::string>() : id.dump(); }

PageListChange listed_change(std::string_view address, const nlohmann::json& reply) {
  PageListChange change{PageListChange::Kind::Listed, page_address(address), {}};
  // The change is still Listed with no ids, so applying it sets the view's count to 0.
  if (!reply.is_object() || reply.value("ok", false) != true) return change;
  const auto highlights = reply.find("highlights");
  if (highlights == reply.end() || !highlights->is_array()) return change;
  for (const auto& highlight : *highlights) {
    if (highlight.is_object() && highlight.contains("id")) change.ids.push_back(highlight_id_text(highlight["id"]));
  }
  return change;
}

void PageHighlightCounts::forget(const std::string& label) { pages_.erase(label); }

void PageHighlightCounts::apply(App& app, const std::string& label, const PageListChange& change) {
  std::erase_if(pages_, [&app](const auto& entry) { return !app.shell.has_webview(entry.first); });
  switch (change.kind) {
    case PageListChange::Kind::Listed: {
      Page& page = pages_[label];
      page.address = change.address;
      page.ids = {change.ids.begin(), change.ids.end()};
      tell(app, label, page);
      break;
    }
    case PageListChange::Kind::Created:
      // Every tab showing that page has it too; a tab whose look-up has not
      // answered yet learns of it from that.
      for (auto& [shown_in, page] : pages_) {
        if (page.address != change.address) continue;
        // Adding an id to a set that holds it leaves the size as it was, and no event is sent.
        const auto before = page.ids.size();
        page.ids.insert(change.ids.begin(), change.ids.end());
        if (page.ids.size() != before) tell(app, shown_in, page);
      }
      break;
    case PageListChange::Kind::Deleted:
      // Addresses are not compared here: the ids alone decide which pages lose a highlight.
      for (auto& [shown_in, page] : pages_) {
        std::size_t erased = 0;
        for (const auto& id : change.ids) erased += page.ids.erase(id);
        if (erased > 0) tell(app, shown_in, page);
      }
      break;
  }
}

void PageHighlightCounts::tell(App& app, const std::string& label, const Page& page) {
  // Other web views keep their entry, but no event goes out for them.
  if (!is_tab_label(label)) return;
  const std::string tab_id = label.substr(TAB_LABEL_PREFIX.size());
  (void)app.shell.emit_to_ui("browser-highlight-count", Json{{"count", page.ids.size()}, {"tabId", tab_id}});
}

}  // namespace orvi
