#pragma once

#include <string>

namespace orvi {

struct App;

// Asked before every navigation of the tab web view `label` (tab `tab_id`):
// true lets it proceed. Scheme messages are always cancelled, unread; web
// addresses pass the ad and tracker blocker; every other scheme proceeds.
bool handle_tab_navigation(App& app, const std::string& tab_id, const std::string& label, const std::string& url);

}  // namespace orvi
