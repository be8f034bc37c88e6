#pragma once

// What a tab's page reports while it lives: loads, titles and requests for
// new windows.

#include <string>

#include "shell/shell.h"

namespace orvi {

struct App;

inline constexpr std::size_t HISTORY_CAP = 50;

// A page load of the tab web view `label` started, finished, or ended without
// a page of its own (a network error, a download, a refusal), `url` being
// the address of the page the view still shows.
void handle_tab_page_load(App& app, const std::string& tab_id, const std::string& label, shell::LoadEvent event,
                          const std::string& url);

// The page of the tab web view `label` is now at `url`: the tab's address. A
// new document is a visit for the history; a move within the document and
// the engine's error page for a failed load are not.
void handle_tab_page_address(App& app, const std::string& tab_id, const std::string& label, bool is_private,
                             const std::string& url, shell::AddressChange change);

// A new page of the tab arrived at `url`, with a certificate the engine
// flagged or not. The chrome is told for every web page, so that the mark of
// a flagged one goes with the next page.
void handle_tab_page_certificate(App& app, const std::string& tab_id, const std::string& url, bool flagged);

// The page's title changed; the active tab's title also names the window.
void handle_tab_title_change(App& app, const std::string& tab_id, const std::string& title);

// A page asked for a new window. None is ever opened: a web address is loaded
// in the same tab instead, later on the main loop; other schemes are dropped.
void handle_tab_new_window(App& app, const std::string& tab_id, bool is_private, const std::string& url);

// Puts an address at the front of the history (no duplicates, at most
// HISTORY_CAP) and makes it the last address. Noise, and an address too long
// for the state file, are not recorded: the last address stays as it was.
void record_navigation(App& app, const std::string& url);

}  // namespace orvi
