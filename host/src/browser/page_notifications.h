#pragma once

// A page's notifications are the user's choice: shown only for a site the
// user allowed, named by the site's origin so that none can pass for the
// browser's own ("Download Complete"). A site not decided yet asks with its
// first notification, over the page; the answer is stored as the site's
// decision, as the site popover stores it.

#include <string>

namespace orvi {

struct App;

// The page the tab web view `label` shows, or a frame inside it, would show
// a notification titled `title` (none when empty) with `body`.
void show_page_notification(App& app, const std::string& label, const std::string& title, const std::string& body);

}  // namespace orvi
