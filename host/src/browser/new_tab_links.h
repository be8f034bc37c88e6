#pragma once

// Links the user opens in a new tab: a middle click, or a click or Enter with
// Ctrl held, on a web link in a tab's page. Only the one click that each of
// the user's own presses starts counts; a page can neither send the request,
// nor make a click of its own (a label's forwarded click included) count, nor
// make it name another kind of address.

#include <string>
#include <string_view>

#include "shell/shell.h"

namespace orvi {

struct App;

// The script world that watches for those clicks in a tab web view, and the
// name of its channel to the host.
inline constexpr std::string_view NEW_TAB_LINKS_WORLD = "orviNewTabLinks";

// The watcher of those clicks (host/assets/new_tab_links.js), run in
// NEW_TAB_LINKS_WORLD from the start of every document of a tab.
const std::string& new_tab_links_script();

// The user pressed a button or key that may open a link in a new tab, in
// the page of the tab web view `label`: the one click that this press starts
// is watched for in NEW_TAB_LINKS_WORLD, under a number of its own.
void watch_for_new_tab_click(App& app, const std::string& label, shell::NewTabPress press);

// The watcher's message that the click numbered `click` of `label` was on a
// link to `url`: opened in a new tab unless that click has opened one
// already or was never the user's.
void open_clicked_link(App& app, const std::string& label, std::string_view url, std::string_view click);

// Asks the chrome to open `url` in a new tab: an http or https address, in
// its normalised form. Anything else is dropped, so that no text of a page's
// becomes a search or a history entry. Opened from the page of the tab web
// view `opener_label`, a private tab's, it opens private, in that tab's store.
void open_in_new_tab(App& app, std::string_view url, std::string_view opener_label = {});

}  // namespace orvi
