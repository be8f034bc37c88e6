#pragma once

// The address the chrome shows for each tab: what the host last reported
// with `browser-navigated`, or what the chrome put there itself when it asked
// for a load. A load that ends without a page of its own sets it back to the
// page the tab still shows.

#include <string>

namespace orvi {

struct App;

// Reports to the chrome that tab `tab_id` shows `url`; an empty address
// means it shows no page at all.
void report_tab_address(App& app, const std::string& tab_id, const std::string& url);

// The chrome showed `url` for the tab as it asked for the tab's load, for a
// private tab when `is_private`.
void note_tab_load(App& app, const std::string& tab_id, const std::string& url, bool is_private);

// Whether the chrome asked for the tab's last load as a private tab's: its
// pages then stay out of the history, whatever tab the view was made for.
bool asked_as_private(App& app, const std::string& tab_id);

// The tab's load ended without a page of its own: the chrome hears the
// address of the page it still shows, `shown` (empty for none), when it was
// told another one.
void restore_tab_address(App& app, const std::string& tab_id, const std::string& shown);

// The tab is closed.
void forget_tab_address(App& app, const std::string& tab_id);

}  // namespace orvi
