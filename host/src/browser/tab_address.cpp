/*
 * Keeps, under one mutex, each tab's address as the chrome was last given it and whether its load
 * was asked for as private. note_tab_load writes an entry whole, report_tab_address changes only
 * its url, and restore_tab_address reports only when the two addresses differ.
 */
#include "browser/tab_address.h"

#include "app/app.h"
#include "browser/events.h"
#include "browser/runtime.h"

namespace orvi {

void report_tab_address(App& app, const std::string& tab_id, const std::string& url) {
  {
    std::lock_guard lock(app.browser.tab_addresses_mutex);
    app.browser.tab_addresses[tab_id].url = url;
  }
  emit_browser_event(app, "browser-navigated", Json{{"tabId", tab_id}, {"url", url}});
}

void note_tab_load(App& app, const std::string& tab_id, const std::string& url, bool is_private) {
  std::lock_guard lock(app.browser.tab_addresses_mutex);
  app.browser.tab_addresses[tab_id] = {url, is_private};
}

bool asked_as_private(App& app, const std::string& tab_id) {
  std::lock_guard lock(app.browser.tab_addresses_mutex);
  const auto tab = app.browser.tab_addresses.find(tab_id);
  return tab != app.browser.tab_addresses.end() && tab->second.asked_private;
}

void restore_tab_address(App& app, const std::string& tab_id, const std::string& shown) {
  {
    std::lock_guard lock(app.browser.tab_addresses_mutex);
    const auto told = app.browser.tab_addresses.find(tab_id);
    if (told == app.browser.tab_addresses.end() || told->second.url == shown) return;
  }
  // The lock is released by now, as report_tab_address takes the same mutex. A tab without an
  // entry, as after forget_tab_address, gets no report.
  report_tab_address(app, tab_id, shown);
}

void forget_tab_address(App& app, const std::string& tab_id) {
  std::lock_guard lock(app.browser.tab_addresses_mutex);
  app.browser.tab_addresses.erase(tab_id);
}

}  // namespace orvi
